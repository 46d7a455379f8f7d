// What the command line tells a front-end.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "machine/keyboard/key_code.h"

namespace zerlo {

enum class Aspect {
    display,  // the 4:3 shape of the original display: a pixel 2.4 times as tall as wide
    square,   // square pixels
};

// The shape of saved pictures: the surface pixel for pixel, or as the display shows it.
enum class PictureShape { raw, seen };

struct FrontEndOptions {
    std::vector<KeyCode> typeAhead;  // keys waiting in the type-ahead buffer at the start
    Aspect aspect = Aspect::display;
    // The shape of the pictures the front-end saves itself (the window's keys).
    PictureShape picture = PictureShape::raw;
    // The folder the front-end saves those pictures into (UTF-8), made when it is missing;
    // none: defaultPicturesFolder() (front_end.h).
    std::optional<std::string> pictures{};
};

}  // namespace zerlo
