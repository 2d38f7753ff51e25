// A window host for a section view that has no window: a fixed client
// size; invalidation and presenting do nothing.
#pragma once

#include "analysis/views/CViewHost.h"
#include "platform/core/CRect.h"

class HeadlessViewHost : public CViewHost {
 public:
  HeadlessViewHost(int width, int height) : m_client(0, 0, width, height) {}
  CRect clientRect() const override { return m_client; }
  void invalidate(bool) override {}
  void updateWindow() override {}
  void presentBuffer() override {}
  ViewCursor setCursor(ViewCursor c) override {
    const ViewCursor previous = m_cursor;
    m_cursor = c;
    return previous;
  }
  void captureMouse() override {}
  void releaseMouse() override {}

 private:
  CRect m_client;
  ViewCursor m_cursor = ViewCursor::Arrow;
};
