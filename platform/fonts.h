#pragma once

#include <QFont>

// The window's font at the given pixel height: the designed Latin face, then a Traditional Chinese
// face for the CJK captions so their glyphs take the Traditional forms.
QFont FormFont(int pixelHeight);
