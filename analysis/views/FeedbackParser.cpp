// Feedback-buffer parsing.
#include "analysis/views/FeedbackParser.h"

#include <cmath>

#include "platform/gl/OpenGL.h"

namespace {

// Each vertex takes this many floats, so every vertex offset, skip and length check in the parse
// steps by it.
constexpr int kVertexValues = 11;  // x, y, z, colour[4], texture[4]

// A token or a vertex count as a whole number; -1 for a value no token
// or count can have (negative, huge or not a number), which ends the parse.
int wholeValue(float v) { return v >= 0.0f && v <= 1e8f ? static_cast<int>(v) : -1; }

// v must point at eleven readable floats: the position first, then four colour values, then four
// texture values.
FeedbackVertex readVertex(const float* v) {
  FeedbackVertex out;
  out.x = v[0];
  out.y = v[1];
  out.z = v[2];
  for (int i = 0; i < 4; ++i) {
    out.colour[i] = v[3 + i];
    out.texture[i] = v[7 + i];
  }
  return out;
}

class Parser {
 public:
  // The view direction is reversed and normalized once here, so each primitive's reflection reuses
  // the same d.
  Parser(float x, float y, const Point<float>& direction) : m_x(x), m_y(y) {
    m_d = direction * -1.0f;
    m_d.normalize();
  }

  // Considers the n vertices at v as one primitive.
  void primitive(const float* v, int n, float token) {
    // Every vertex of the primitive competes for the nearest one before the primitive's plane is
    // worked out.
    for (int i = 0; i < n; ++i) consider(v + i * kVertexValues, token);
    const Point<float> p = position(v);
    // For a point, p, q and l are all the same vertex. For a line, q and l are both the second
    // vertex. Either way the cross product is zero, so the reflection stays d.
    const Point<float> q = position(v + (n > 1 ? 1 : 0) * kVertexValues);
    const Point<float> l = position(v + (n - 1) * kVertexValues);
    Point<float> normal = cross(q - p, l - p);
    const float length = normal.length();
    // A zero-length normal becomes the zero vector, which makes the reflection equal m_d.
    normal = length > 0.0f ? normal / length : Point<float>();
    // Example: d = (0, 0, 1) and n = (0, 0, 1) give dot 1, so the reflection is d - 2n = (0, 0,
    // -1). Each call overwrites this, so the last primitive wins.
    m_result.reflection = m_d - normal * (2.0f * dot(normal, m_d));
    m_result.hasPrimitive = true;
  }

  FeedbackNearest result() const { return m_result; }

 private:
  static Point<float> position(const float* v) { return {v[0], v[1], v[2]}; }

  void consider(const float* v, float token) {
    // The distance is taken in double to (m_x, m_y, 0), so window z counts as distance from zero
    // depth.
    const double dx = double(v[0]) - m_x;
    const double dy = double(v[1]) - m_y;
    const double dz = double(v[2]);
    const double distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    // The first vertex is always taken. After that, a strict less-than keeps the earlier of two
    // equal distances.
    if (m_result.found && !(distance < m_best)) return;
    m_best = distance;
    m_result.found = true;
    m_result.vertex = readVertex(v);
    m_result.token = token;
  }

  float m_x, m_y;
  Point<float> m_d;
  double m_best = 0.0;
  FeedbackNearest m_result;
};

}  // namespace

FeedbackNearest parseFeedback(const float* buffer, int capacity, int written, float x, float y,
                              const Point<float>& viewDirection) {
  Parser parser(x, y, viewDirection);
  // Example: capacity 1000 and written -1 (after an overflow) read all 1000 values.
  const int n = written < 0 || written > capacity ? capacity : written;
  float token = 0.0f;
  int i = 0;
  while (buffer != nullptr && i < n) {
    // i moves past the token before the switch, so inside it i points at the token's own data.
    const int kind = wholeValue(buffer[i++]);
    int vertices = 0;
    bool drawn = true;
    switch (kind) {
      case GL_PASS_THROUGH_TOKEN:
        if (i >= n) return parser.result();
        // The pass-through value is kept raw, not checked by wholeValue. It tags the drawn
        // vertices that follow it.
        token = buffer[i++];
        continue;
      case GL_POINT_TOKEN: vertices = 1; break;
      case GL_BITMAP_TOKEN:
      case GL_DRAW_PIXEL_TOKEN:
      case GL_COPY_PIXEL_TOKEN:
        vertices = 1;
        drawn = false;  // a raster position, not a drawn vertex
        break;
      case GL_LINE_TOKEN:
      case GL_LINE_RESET_TOKEN: vertices = 2; break;
      case GL_POLYGON_TOKEN:
        if (i >= n) return parser.result();
        // A bad count comes back as -1 and is refused by the check below.
        vertices = wholeValue(buffer[i++]);
        break;
      default: return parser.result();
    }
    // Whole vertices left: with n = 30 and i = 8 that is 22 / 11 = 2, so a three-vertex polygon
    // ends the parse. Dividing avoids overflowing vertices * kVertexValues.
    if (vertices <= 0 || vertices > (n - i) / kVertexValues) return parser.result();
    if (drawn) parser.primitive(buffer + i, vertices, token);
    // Raster positions are stepped over here even though they were not considered.
    i += vertices * kVertexValues;
  }
  return parser.result();
}
