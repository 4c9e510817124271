#pragma once

#include <gtest/gtest.h>

#include <QImage>

#include "app/Unit1.h"

// What the window shows, in device pixels.
QImage ShownWindow(TForm1& form);

// Every device pixel of the window whose middle lies inside the board image shows the bitmap
// pixel under that middle, so each bitmap pixel is a block of device pixels, never smoothed; and
// no device pixel the image only grazes at its edge is left black.
testing::AssertionResult ShowsTheBitmap(TForm1& form);
