#pragma once

#include <QFont>
#include <QString>

// The window's font at the given pixel height: the designed Latin face where it is installed, then
// a Traditional Chinese face for the CJK captions so their glyphs take the Traditional forms.
// Where no installed font has those, it says once on standard error which package brings one.
QFont FormFont(int pixelHeight);

// The face the system gives for the designed Latin face; empty where there is no font at all.
QString LatinFace();
