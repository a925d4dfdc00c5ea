# Gives every function of a static library of cell loops (one instruction-set level) a name of its
# own, NAME.SUFFIX, except the level's entry points (namespace ktz::cell_loop_entries_SUFFIX). The library holds its own
# copies of inline functions and template instances compiled for its level; under their usual
# names the linker would keep one copy of each for the whole program, and a copy with AVX-512
# instructions could then serve the baseline code on a machine without them.
#   cmake -DARCHIVE=lib.a -DSUFFIX=v4 -DNM=nm -DOBJCOPY=objcopy -DRANLIB=ranlib -P private_symbols.cmake
# -a: also the local symbols that name the COMDAT groups of constructors and destructors (C5, D5)
execute_process(COMMAND ${NM} -a --defined-only ${ARCHIVE} OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${NM} could not list the symbols of ${ARCHIVE}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(renames "")
foreach(line IN LISTS lines)
    # Functions (T global, W weak) and the virtual tables that point at them (V weak objects).
    set(name "")
    if(line MATCHES "^[0-9a-fA-F]+ [TW] (.+)$")
        set(name "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^[0-9a-fA-F]+ V (_ZT[VTC].+)$")
        set(name "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^[0-9a-fA-F]+ n (_Z.*[CD]5E.*)$")
        # The group that holds a class's constructors or destructors goes by this name: renamed
        # with them, or the linker would keep another level's group and lose these copies.
        set(name "${CMAKE_MATCH_1}")
    endif()
    if(name AND NOT name MATCHES "cell_loop_entries_")
        list(APPEND renames "${name} ${name}.${SUFFIX}")
    endif()
endforeach()
list(REMOVE_DUPLICATES renames)
string(REPLACE ";" "\n" map "${renames}")
set(map_file "${ARCHIVE}.renames")
file(WRITE "${map_file}" "${map}\n")
execute_process(COMMAND ${OBJCOPY} --redefine-syms=${map_file} ${ARCHIVE} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${OBJCOPY} could not rename the symbols of ${ARCHIVE}")
endif()
execute_process(COMMAND ${RANLIB} ${ARCHIVE})
