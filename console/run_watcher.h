// What a watcher beside the run is told of it, after each fact: the number items read
// and stored, the start of every input statement, and the points plotted. The program
// never asks the watcher anything, and a run without one is the same run.
#pragma once

#include <cstddef>

#include "machine/x87/extended.h"
#include "machine/x87/single.h"

namespace zerlo {

struct InputLine;

// One number item of an input statement: the bytes its reading moved over, from
// `start` (before the blanks that precede it) to `end` (after the comma that follows
// it), the value the scan gave and the single stored from it.
struct NumberItem {
    std::size_t start = 0, end = 0;
    Extended scanned;
    Single stored;
};

class RunWatcher {
public:
    virtual ~RunWatcher() = default;

    // An input statement begins, before its prompt is written.
    virtual void inputBegun() = 0;
    // A number item of `line` was read and its single stored.
    virtual void numberStored(const InputLine& line, const NumberItem& item) = 0;
    // plotPoint rounded its position to the pixel (x, y), drawn when `onScreen`.
    virtual void pointPlotted(int x, int y, bool onScreen) = 0;
};

}  // namespace zerlo
