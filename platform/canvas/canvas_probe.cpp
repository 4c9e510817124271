/*
 * Passes the probe's question on to the canvas's own pixel work.
 */
#include "platform/canvas/canvas_probe.h"

#include "platform/canvas/canvas_pixels.h"

bool TCanvasProbe::KnowsUnchanged(int X1, int Y1, int X2, int Y2) const {
    return canvas_.pixels_->KnowsUnchanged(X1, Y1, X2, Y2);
}
