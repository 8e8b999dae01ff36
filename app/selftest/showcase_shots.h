#pragma once
// The tour's check of its own screenshots: a picture of the window, of
// more than one colour, that differs from the shot before it, so that a
// scene that never came shows as a failure rather than a repeated frame.

#include <QImage>
#include <QSize>
#include <QString>

namespace SelfTest::Showcase {

// The samples compared lie on a grid of this pitch in pixels.
inline constexpr int kShotSamplePitch = 4;
// A sample has changed when its grey level moved by more than this...
inline constexpr int kShotGreyChange = 40;
// ...and a shot is a new scene when more samples than this changed.
inline constexpr int kShotChangedSamples = 100;

// The grid samples whose grey level differs by more than kShotGreyChange
// between two pictures of one size; every sample for pictures of two sizes.
int changedSamples(const QImage& a, const QImage& b);
// The mean grey level over the whole picture; 0 for a null one.
double meanGrey(const QImage& shot);
// What is wrong with a shot, given the one before it (null for the first)
// and the window's size in pixels: empty when nothing.
QString shotFault(const QImage& shot, const QImage& previous, const QSize& expected);

}  // namespace SelfTest::Showcase
