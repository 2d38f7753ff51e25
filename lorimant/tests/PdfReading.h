// What a printed PDF file says, as poppler's pdftotext reads it: its text
// laid out as printed, its words with their boxes, and which word stands
// under which column heading. Shared by the tests that print a report.
#pragma once

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace pdf_reading {

// The text of a PDF file, laid out as printed, as pdftotext reads it.
inline std::string PdfText(const std::filesystem::path& pdf) {
  const std::string command = "pdftotext -layout '" + pdf.string() + "' - 2>/dev/null";
  FILE* out = popen(command.c_str(), "r");
  if (out == nullptr) return {};
  std::string text;
  char chunk[4096];
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, out)) > 0;) text.append(chunk, n);
  pclose(out);
  return text;
}

// A word of a PDF page and its box (points, y downwards).
struct PdfWord {
  int page;
  double x0, y0, x1, y1;
  std::string text;
};

// The words of every page with their boxes, as pdftotext -bbox finds them.
inline std::vector<PdfWord> PdfWords(const std::filesystem::path& pdf) {
  const std::string command = "pdftotext -bbox '" + pdf.string() + "' - 2>/dev/null";
  FILE* out = popen(command.c_str(), "r");
  std::vector<PdfWord> words;
  if (out == nullptr) return words;
  int page = 0;
  char line[4096];
  while (std::fgets(line, sizeof line, out) != nullptr) {
    if (std::strstr(line, "<page ") != nullptr) ++page;
    PdfWord w{page, 0, 0, 0, 0, {}};
    char text[2048];
    if (std::sscanf(line, " <word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\">%2047[^<]", &w.x0, &w.y0, &w.x1,
                    &w.y1, text) == 5) {
      w.text = text;
      words.push_back(w);
    }
  }
  pclose(out);
  return words;
}

// The text printed in the line of word row under the column heading
// heading of its table: the nearest such heading above the row (within
// reach points) whose centre lies within halfWidth points of the text's
// centre (by default a quarter of a shape table's column). Two texts there
// (one printed over the other) are joined by "|"; empty when there is none.
inline std::string UnderHeading(const std::vector<PdfWord>& words, const PdfWord& row, const std::string& heading,
                                double reach = 60.0, double halfWidth = 9.0) {
  const auto middle = [](double a, double b) { return (a + b) / 2; };
  const PdfWord* head = nullptr;
  for (const PdfWord& w : words)
    if (w.page == row.page && w.text == heading && w.y1 <= row.y0 + 0.5 && row.y0 - w.y0 < reach &&
        (head == nullptr || w.y0 > head->y0))
      head = &w;
  if (head == nullptr) return {};
  std::string found;
  for (const PdfWord& w : words)
    if (w.page == row.page && std::abs(middle(w.y0, w.y1) - middle(row.y0, row.y1)) < 2.0 &&
        std::abs(middle(w.x0, w.x1) - middle(head->x0, head->x1)) < halfWidth)
      found += (found.empty() ? "" : "|") + w.text;
  return found;
}

}  // namespace pdf_reading
