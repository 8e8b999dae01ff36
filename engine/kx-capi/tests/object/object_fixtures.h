// A small document whose objects cover every value kind, and guards for
// the handles and texts the object families hand out.
#pragma once

#include <gtest/gtest.h>
#include <kxengine.h>

#include <memory>
#include <string>

#include "../support/owned_doc.h"
#include "../support/owned_obj.h"

namespace kx::capi_test {

using Obj = OwnedObj;

// Objects: 1 catalog, 2 pages, 3 page, 4 a dictionary of every kind,
// 5 the integer 5, 6 [10 20 0 0], 7 [0 0 5 0 R 10], 8 [1 0 0 1 10 5 0 R],
// 9 a stream of 10 bytes with an empty dictionary, 10 << /Type /Page /Count 3 >>,
// 11 a reference to 12, 12 a dictionary with /Parent 13 0 R, 13 a dictionary
// with /Parent 12 0 R (a loop), 14 a stream with /DL.
inline std::string object_fixture_pdf() {
  return kx::testing::PdfFixture::from_template(
             "{{header}}\n"
             "{{object 1 0}} << /Type /Catalog /Pages 2 0 R >> endobj\n"
             "{{object 2 0}} << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
             "{{object 3 0}} << /Type /Page /Parent 2 0 R /MediaBox [0 0 200 300] /Rotate 90 >> endobj\n"
             "{{object 4 0}} << /Null null /Bool true /Int -7 /Real 2.5 /Str (hi) /Name /Off "
             "/Arr [1 2.5 (x) /N 5 0 R] /Dict << /Inner 1 >> /Ref 5 0 R /Text <FEFF00480069> >> endobj\n"
             "{{object 5 0}} 5 endobj\n"
             "{{object 6 0}} [10 20 0 0] endobj\n"
             "{{object 7 0}} [0 0 5 0 R 10] endobj\n"
             "{{object 8 0}} [1 0 0 1 10 5 0 R] endobj\n"
             "{{object 9 0}} << /Length {{streamlen}} >> stream\n0123456789\nendstream endobj\n"
             "{{object 10 0}} << /Type /Page /Count 3 >> endobj\n"
             "{{object 11 0}} 12 0 R endobj\n"
             "{{object 12 0}} << /Parent 13 0 R /Own 1 >> endobj\n"
             "{{object 13 0}} << /Parent 12 0 R >> endobj\n"
             "{{object 14 0}} << /Length {{streamlen}} /DL 5 >> stream\nabcde\nendstream endobj\n"
             "{{xref}}\n{{trailer}}\n{{startxref}}\n")
      .bytes;
}

inline Obj doc_obj(KxDocument* doc, int num) { return Obj(kx_doc_object(doc, num, 0)); }

}  // namespace kx::capi_test
