#include "driver/card_reference.hpp"

#include <algorithm>
#include <set>
#include <sstream>
#include <string_view>

#include "control/card_docs.hpp"
#include "driver/not_yet_computed.hpp"

namespace ktz {

namespace {

// A table cell: a "|" would end it.
std::string cell(std::string_view text)
{
    std::string out;
    for (const char ch : text) {
        if (ch == '|')
            out += "\\|";
        else
            out += ch;
    }
    return out;
}

// The words of `text` (split at blanks).
std::vector<std::string> words_of(std::string_view text)
{
    std::vector<std::string> words;
    std::istringstream in{std::string(text)};
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

// What this version reads of a row's cards but does not compute yet: "Read, not computed in this
// version: Watanabe sediment transport (WATANABE), ...", or "".
std::string not_computed_note(const CardDoc& doc)
{
    std::string note;
    for (const NotYetComputed& row : not_yet_computed()) {
        // "SED_TRANS_FORMULATION WATANABE", "PRESSURE or OCEANWEATHER_PRES_FILE": the cards that ask
        // for the process, each with the keyword that does, if any.
        const std::vector<std::string> words = words_of(row.card);
        for (std::size_t w = 0; w < words.size(); ++w) {
            if (words[w] == "or") continue;
            const std::vector<std::string> names = card_names(doc);
            if (std::find(names.begin(), names.end(), words[w]) == names.end()) continue;
            std::string process = row.process;
            if (w + 1 < words.size() && words[w + 1] != "or") process += " (" + words[w + 1] + ")";
            // Two cards of one row may ask for the same process (the wind files): named once.
            if (note.find(process) == std::string::npos) note += (note.empty() ? "" : ", ") + process;
            break;
        }
    }
    return note.empty() ? note : " Read, not computed in this version: " + note + ".";
}

std::set<std::string> documented_names()
{
    std::set<std::string> names;
    for (const CardSection& section : card_sections())
        for (const CardDoc& doc : section.cards)
            for (const std::string& name : card_names(doc))
                names.insert(name);
    return names;
}

} // namespace

std::string card_reference_markdown()
{
    std::ostringstream md;
    md << "# Cards\n\n"
          "Every card KTZ-Flow reads, with its values, meaning, default and the part of the program that\n"
          "uses it. This file is made by `ktz-cards` from the program's card tables (`src/control`):\n"
          "`build/release/ktz-cards docs/cards.md` writes it again, and the tests fail when it differs from\n"
          "what the program reads. Do not edit it by hand; change the rows in "
          "`src/control/card_docs.cpp`.\n\n"
          "A control file begins with a version line (`KTZ-FLOW 3.75`); every later line holds a card name "
          "in\n"
          "capitals at its start and the card's values, separated by blanks or commas. Lines that begin\n"
          "with `!` or a blank are comments. Put file names and dataset paths in quotes: a `/` outside\n"
          "quotes ends a line's values. A card given twice keeps its last value (the cards that add a\n"
          "boundary or a cell list add one each time). Times are in hours and time steps and intervals in\n"
          "seconds unless a row says otherwise; lengths are in metres. An input file named without an\n"
          "absolute path is taken from the control file's folder; the run's outputs go into the working\n"
          "folder. `ktzflow --check` reads a control file and every file it names and lists every problem;\n"
          "an unknown card name is reported with the card it probably meant.\n";
    for (const CardSection& section : card_sections()) {
        md << "\n## " << section.title << "\n\n"
           << "| Card | Values | Meaning | Default | Used by |\n"
           << "|---|---|---|---|---|\n";
        for (const CardDoc& doc : section.cards) {
            std::string names;
            for (const std::string& name : card_names(doc))
                names += (names.empty() ? "" : ", ") + ("`" + name + "`");
            const std::string text = doc.names;
            if (const auto dots = text.find(" ... "); dots != std::string::npos)
                names += " ... `" + text.substr(dots + 5) + "`";
            std::string meaning = doc.meaning;
            const std::string note = not_computed_note(doc);
            if (!note.empty() && meaning.back() != '.') meaning += '.';
            md << "| " << names << " | " << cell(doc.values) << " | " << cell(meaning) << cell(note) << " | "
               << cell(doc.default_value) << " | " << cell(doc.used_by) << " |\n";
        }
    }
    md << "\n## Companion card files\n\n"
          "Beside the control file, three card files of the same syntax may stand; each takes the cards\n"
          "listed here, with the meaning of the rows above.\n";
    const std::vector<CardFileTable> files = card_file_tables();
    for (std::size_t f = 1; f < files.size(); ++f) {
        md << "\n" << char(files[f].file[0] - 'a' + 'A') << (files[f].file + 1) << ":";
        for (const auto& [name, action] : files[f].table)
            md << " `" << name << "`" << (&name == &files[f].table.rbegin()->first ? "." : ",");
        md << "\n";
    }
    md << "\nThe advanced-options file is named like the control file with `-NEW.KTCARDS` in place of\n"
          "`.ktcards`; its values replace those of the control file. `salinity_transport.ktcards` switches\n"
          "salinity on with an initial 32 ppt; `cohesive_transport.ktcards` chooses the cohesive\n"
          "formulation when sediment transport is on.\n";
    return md.str();
}

std::vector<std::string> cards_without_rows()
{
    const std::set<std::string> documented = documented_names();
    std::vector<std::string> missing;
    for (const CardFileTable& file : card_file_tables())
        for (const auto& [name, action] : file.table)
            if (!documented.count(name)) missing.push_back(name + " (" + file.file + ")");
    return missing;
}

std::vector<std::string> rows_without_cards()
{
    std::set<std::string> known;
    for (const CardFileTable& file : card_file_tables())
        for (const auto& [name, action] : file.table)
            known.insert(name);
    std::vector<std::string> stale;
    for (const std::string& name : documented_names())
        if (!known.count(name)) stale.push_back(name);
    return stale;
}

} // namespace ktz
