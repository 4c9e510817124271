#pragma once

#include <QString>

// What keeps the game's window from showing when the toolkit finds no platform it can start: in
// one sentence, with the Debian package that brings what is missing where that is the cause.
QString WhyNoWindow();
