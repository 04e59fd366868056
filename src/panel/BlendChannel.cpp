/*
 * Blends one colour channel as the rounded mean exp((3 ln t + ln k) / 4), weighting text three
 * times over skin.
 */
#include "panel/BlendChannel.h"

#include <cmath>

std::uint8_t BlendChannel(int text, int skin)
{
    if (text <= 0 || skin <= 0)
        return 0;
    const double v = std::exp((3.0 * std::log(double(text)) + std::log(double(skin))) / 4.0);
    return std::uint8_t(std::lround(v));
}
