#pragma once

#include <QSize>
#include <QString>
#include <optional>

// Why a window of this logical size could be shown on no screen at the scale the screens have,
// in a few words, or nothing where some screen can show it. A scale of 0 or below leaves it no
// size, a tiny one less than a pixel, and a huge one makes it larger than any screen can be.
std::optional<QString> WhyNoScreenFits(QSize logicalSize);
