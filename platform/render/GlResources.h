#pragma once
// Owning handles of OpenGL objects (deleted with the handle; moved, never copied), the shader
// program wrapper and meshes uploaded to the GPU. Everything here needs a current context.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>

#include "platform/core/Math.h"
#include "platform/graphics/Mesh.h"
#include "platform/core/Result.h"

namespace platform::render {

/// One GL object name with the function that deletes it.
template <void (*Delete)(unsigned)>
class GlHandle {
 public:
  GlHandle() = default;
  explicit GlHandle(unsigned id) : m_id(id) {}
  GlHandle(GlHandle&& other) noexcept : m_id(std::exchange(other.m_id, 0)) {}
  GlHandle& operator=(GlHandle&& other) noexcept {
    if (this != &other) {
      Reset();
      m_id = std::exchange(other.m_id, 0);
    }
    return *this;
  }
  GlHandle(const GlHandle&) = delete;
  GlHandle& operator=(const GlHandle&) = delete;
  ~GlHandle() { Reset(); }

  unsigned Id() const { return m_id; }
  explicit operator bool() const { return m_id != 0; }
  void Reset() {
    if (m_id) Delete(m_id);
    m_id = 0;
  }

 private:
  unsigned m_id = 0;
};

void DeleteBuffer(unsigned id);
void DeleteVertexArray(unsigned id);
void DeleteTexture(unsigned id);
void DeleteProgram(unsigned id);

using GlBuffer = GlHandle<&DeleteBuffer>;
using GlVertexArray = GlHandle<&DeleteVertexArray>;
using GlTexture = GlHandle<&DeleteTexture>;

/// A linked vertex + fragment program.
class GlProgram {
 public:
  static Result<GlProgram> Build(const char* vertexSource, const char* fragmentSource, const std::string& name);
  GlProgram() = default;

  void Use() const;
  /// Uniform location by name, cached by the name's address (callers pass string literals,
  /// so a frame's thousands of Set calls cost no string hashing); -1 (ignored by GL) when the
  /// program has no such uniform.
  int Uniform(const char* name) const;
  void Set(const char* name, int value) const;
  void Set(const char* name, float value) const;
  void Set(const char* name, const Vec3& value) const;
  void Set(const char* name, const Vec4& value) const;
  void Set(const char* name, const Mat4& value) const;

 private:
  GlHandle<&DeleteProgram> m_program;
  mutable std::unordered_map<const char*, int> m_uniforms;
};

/// A texture made from RGBA8 pixels, rows bottom-up; linear filtering, edges clamped.
GlTexture MakeTexture(int width, int height, const uint8_t* rgba);

/// A mesh in GPU buffers: positions (location 0), normals (1), uvs (2), triangle indices.
class GpuMesh {
 public:
  explicit GpuMesh(const Mesh& mesh);
  void Draw() const;
  size_t IndexCount() const { return m_indexCount; }
  /// Every triangle has one normal at its three corners (a box, a floor; not a ball), so
  /// it can be lit as flat faces.
  bool FlatFaces() const { return m_flatFaces; }

 private:
  GlVertexArray m_vao;
  GlBuffer m_vertices;
  GlBuffer m_indices;
  size_t m_indexCount = 0;
  bool m_flatFaces = false;
};

/// 2D / overlay vertices: position (location 0), uv (1), colour (2).
struct FlatVertex {
  Vec3 position{0.0f};
  Vec2 uv{0.0f};
  Vec4 color{1.0f};
};

/// A stream buffer refilled every draw (UI quads, text, debug lines).
class FlatStream {
 public:
  FlatStream();
  /// Upload `count` vertices and draw them as `mode` (GL_TRIANGLES, GL_LINES).
  void Draw(const FlatVertex* vertices, size_t count, unsigned mode);

 private:
  GlVertexArray m_vao;
  GlBuffer m_buffer;
  size_t m_capacity = 0;
};

}  // namespace platform::render
