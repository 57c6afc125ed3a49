// A contact sheet of the deck for looking at: the 52 faces in suit rows, then
// the back, the mask and two cards overlapping, each composed over a table
// colour exactly as the painter does it (AND with the mask, OR with the
// picture), enlarged without smoothing.
#pragma once

#include <QImage>
#include <vector>

// faces: the 52 faces by id, then the back.
QImage DrawDeckSheet(const std::vector<QImage>& cards, const std::vector<unsigned char>& maskBits, int zoom);
