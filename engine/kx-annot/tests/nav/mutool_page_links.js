// Every link of the file named by the first argument, one line each:
// "page x0 y0 x1 y1 uri", bounds in the page as shown (mutool run).
var doc = new PDFDocument(scriptArgs[0]);
for (var i = 0; i < doc.countPages(); ++i) {
  var links = doc.loadPage(i).getLinks();
  for (var j = 0; j < links.length; ++j) {
    var b = links[j].bounds;
    print(i + " " + b[0] + " " + b[1] + " " + b[2] + " " + b[3] + " " + links[j].uri);
  }
}
