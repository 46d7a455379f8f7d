#include "explain/pass_record.h"

#include "console/console.h"
#include "console/line_input.h"
#include "plotter/positions.h"
#include "plotter/program.h"

namespace zerlo::explain {

void PassRecorder::inputBegun() {
    if (!open_) return;
    // The statement after the coefficients is the question that follows the trace.
    open_ = false;
    pass_.traced = true;
    keepDeterminants();
    handler_(pass_);
}

void PassRecorder::keepDeterminants() {
    pass_.classified = true;
    pass_.det2 = variables_.det2;
    pass_.det3 = variables_.det3;
}

void PassRecorder::numberStored(const InputLine& line, const NumberItem& item) {
    if (!open_) {
        open_ = true;
        pass_ = PassRecord{};
        pass_.number = ++passes_;
        pass_.line.assign(reinterpret_cast<const char*>(line.text.data()), line.length);
    }
    pass_.items.push_back(item);
    pass_.coefficients = variables_.coefficients;
}

void PassRecorder::pointPlotted(int x, int y, bool onScreen) {
    if (open_)
        pass_.points.push_back(
            LitPoint{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), onScreen});
}

void PassRecorder::runEnded(const RunState& state) {
    if (!open_) return;
    open_ = false;
    pass_.coefficients = variables_.coefficients;
    if (state.lastError != 0) {
        pass_.stopMessage = runtimeErrorMessage(state.lastError, state.errorPosition);
        // Stopped in the trace: both determinants were stored and the verdict written.
        if (state.errorPosition > position::afterDet2) keepDeterminants();
    }
    handler_(pass_);
}

}  // namespace zerlo::explain

namespace zerlo::explain {

int runRecorded(const Platform& platform, const PassRecorder::Handler& handler) {
    // The variables end before the console: the answer's string lives in its string store.
    Console console(platform);
    PlotterVariables variables;
    PassRecorder recorder(variables, handler);
    console.watch(&recorder);
    const int exitCode = runProgram(console, variables);
    recorder.runEnded(console.run.state());
    return exitCode;
}

}  // namespace zerlo::explain
