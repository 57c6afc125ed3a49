// Lantern Night's table picture, 175 x 148: the dark silhouette of an old
// house under a bare tree, bats in the air and a lantern hung from a branch,
// on pure white. The painter draws it with white as the transparent colour,
// so every pixel is either exactly white or clearly part of the picture: the
// shapes are drawn with hard edges, never blended into the white.
#pragma once

#include <QImage>

constexpr int kTablePictureWidth = 175;
constexpr int kTablePictureHeight = 148;

QImage DrawTablePicture();
