// Where the test programs find the checkout, the shared corpus and the
// programs and files the build made for them. The paths are compiled into
// test_paths.cpp alone, so that no other object of a test holds a path of
// the checkout: a clean clone in another folder then takes every other
// object from the compiler cache.
#pragma once

#include <QString>

namespace TestPaths {

QString sourceDir();
// The shared folder beside the checkout: corpus/ and data/.
QString sharedDir();
// A file of the checkout, of the shared corpus.
QString source(const QString& relative);
QString corpus(const QString& relative);
// The gallery's pages and references, and where a failing shot is written.
QString galleryDir();
QString galleryOut();
// Programs and libraries the build made for the tests.
QString program();
QString crashChild();
QString standInPortal();
QString standInFileManager();
QString sineVoiceLibrary();
QString sineVoiceLibraryOld();

}  // namespace TestPaths
