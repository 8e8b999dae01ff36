#pragma once
// A blur of about sigma pixels, done in place on a 32-bit image (other
// depths are left alone): the blurred words of image-text edits, their
// preview in the page view, and the same blur wherever both must agree.

class QImage;

void blurImage(QImage& image, double sigma);
