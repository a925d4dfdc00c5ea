#pragma once
// A transport formulation as the sediment driver (update_sedtrans) sees it: a few entry points
// the driver calls at fixed places of its cycle, so that a formulation joins the model by adding
// its entry to the table of formulations.cpp, and the driver's loop never changes.
//
// The driver's cycle, once per hydrodynamic step (from the morphology start on):
//   each_step          every step, before the transport clock advances (a concentration
//                      formulation sums its face volumes here);
//   transport_interval when the transport clock reaches the transport interval: the transport
//                      rates, the formulation's own records and the interval's bed change in dh;
//                      the clock's value (sed_elapsed) is the interval's length;
//   morphology_interval when the morphology clock reaches the morphology interval: the bed
//                      change applied to the depth;
//   after_morphology   every step, after the morphology test (a bed-moving avalanching).
// An entry point left null is skipped. The shared pieces a formulation builds its entry points
// from are the routines of sediment.hpp: the cell-centre velocities, the dry-neighbour test,
// avalanching, the hard-bottom test, the bed change of the transport rates and the morphology
// update.
namespace ktz {

struct Model;
class Reporter;

struct TransportFormulation {
    const char* name;                            // as on SED_TRANS_FORMULATION
    void (*initialize)(Model& m, Reporter& rep); // its records, once in initialize_transport
    void (*each_step)(Model& m);
    void (*transport_interval)(Model& m, Reporter& rep);
    void (*morphology_interval)(Model& m, Reporter& rep);
    void (*after_morphology)(Model& m, Reporter& rep);
};

// The formulation of a SED_TRANS_FORMULATION code (settings.hpp), or nullptr for a code no
// formulation computes yet.
const TransportFormulation* transport_formulation(int code);

} // namespace ktz
