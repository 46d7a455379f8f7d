// The record a run keeps of each pass, for its explanation: the coefficient line as
// typed, each number item as read and stored, the determinants the run computed and the
// points it lit. Kept by a watcher of the console; the program's steps are not repeated.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "console/run_control.h"
#include "console/run_watcher.h"
#include "machine/platform.h"
#include "plotter/plotter.h"

namespace zerlo::explain {

// A point plotPoint was given, rounded to its pixel.
struct LitPoint {
    std::int16_t x = 0, y = 0;
    bool onScreen = false;
};

struct PassRecord {
    int number = 0;    // from 1
    std::string line;  // the coefficient line, its bytes as typed (code page 437)
    std::vector<NumberItem> items;
    Coefficients coefficients;
    // Whether the pass reached the end of its trace; whether it got past the verdict, so
    // that det2 and det3 are the run's; the run-time error that stopped it, if one did.
    bool traced = false;
    bool classified = false;
    Single det2, det3;
    std::string stopMessage;
    std::vector<LitPoint> points;
};

// Keeps the record of every pass of the run it watches, and hands each over once its
// trace has ended (at the next input statement) or, at the end of the run, unfinished.
class PassRecorder : public RunWatcher {
public:
    using Handler = std::function<void(const PassRecord&)>;
    PassRecorder(const PlotterVariables& variables, Handler handler)
        : variables_(variables), handler_(std::move(handler)) {}

    void inputBegun() override;
    void numberStored(const InputLine& line, const NumberItem& item) override;
    void pointPlotted(int x, int y, bool onScreen) override;

    // The run has ended as `state` says: a pass it stopped in is handed over unfinished.
    void runEnded(const RunState& state);

private:
    void keepDeterminants();

    const PlotterVariables& variables_;
    Handler handler_;
    PassRecord pass_;
    bool open_ = false;
    int passes_ = 0;
};

}  // namespace zerlo::explain

namespace zerlo::explain {

// runProgram on the platform with a recorder watching: `handler` has each pass's record
// when the pass has ended, and the unfinished one when the run ends in a pass.
int runRecorded(const Platform& platform, const PassRecorder::Handler& handler);

}  // namespace zerlo::explain
