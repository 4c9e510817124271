#pragma once

#include <QFont>
#include <QString>

// The window's font at the given pixel height: the designed Latin face where it is installed, then
// a Traditional Chinese face for the CJK captions so their glyphs take the Traditional forms.
// Where no installed font has those, it says once on standard error which package brings one.
QFont FormFont(int pixelHeight);

// A face for the window's Latin face, the same in every locale: the first installed of the Latin
// faces the system's font library comes with, else the face that library gives for the designed
// one; empty where there is no font at all.
QString LatinFace();
