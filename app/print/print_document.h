#pragma once
// The print command: the system print dialog, then a job with a modal
// progress dialog that the user can cancel.

class PdfDocument;
class PrintJob;
class QObject;

// Asks for the printer and the pages (currentPage is the view's zero-based
// page) and makes the job, wired to its progress dialog and not yet
// started; null when the dialog was not accepted or there is nothing to
// print. The job belongs to owner and deletes itself once finished.
PrintJob* printDocument(PdfDocument* document, int currentPage, QObject* owner);
