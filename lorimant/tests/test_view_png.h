// Writes a section view's picture to <name>.png beside the test program,
// for a person to look at.
#pragma once

#include <wx/image.h>

#include <filesystem>
#include <string>

#include "lorimant/view/CThickSectionView.h"
#include "platform/gl/COffscreenContext.h"

namespace view_test {

// The view's present picture (drawn first when out of date) as <name>.png;
// returns the file written, empty when it could not be.
inline std::filesystem::path SaveViewPng(CThickSectionView& view, const std::string& name) {
  const COffscreenContext* pixels = view.renderPixels();
  if (pixels == nullptr) return {};
  view.makeCurrent();
  glFinish();
  const int w = pixels->width(), h = pixels->height();
  wxImage image(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const Rgba8 p = pixels->pixel(x, y);
      // The buffer's first row is the picture's bottom.
      image.SetRGB(x, h - 1 - y, p.red, p.green, p.blue);
    }
  if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr) wxImage::AddHandler(new wxPNGHandler);
  const std::filesystem::path file = std::filesystem::canonical("/proc/self/exe").parent_path() / (name + ".png");
  if (!image.SaveFile(wxString::FromUTF8(file.string()), wxBITMAP_TYPE_PNG)) return {};
  return file;
}

}  // namespace view_test
