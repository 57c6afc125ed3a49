// The card back: a navy field with a gold lattice, framed, with the kestrel
// in a medallion at its centre, cut to the card's outline.
#pragma once

#include <QImage>

QImage DrawCardBack();
