// surfaceChanged comes after every console operation, so a front-end that looks at the
// clock there (to draw a frame, to take events) does so only every so many calls.
#pragma once

namespace zerlo {

template <unsigned callsPerCheck>
class ClockCheck {
public:
    // Whether this call is one to read the clock at.
    bool due() {
        if (++calls_ < callsPerCheck) return false;
        calls_ = 0;
        return true;
    }

private:
    unsigned calls_ = 0;
};

}  // namespace zerlo
