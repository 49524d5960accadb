/*
 * Ties OpenGL objects to C++ ownership: programs are compiled and linked from source, and meshes,
 * textures and streamed vertices are uploaded. The ids of finished objects go into handles that
 * delete them, while the short-lived shaders are deleted by hand. Texture uploads and draws leave
 * their own objects bound, so later code must bind what it needs.
 */
#include "platform/render/GlResources.h"

#include <glm/gtc/type_ptr.hpp>
#include <string_view>
#include <vector>

#include "platform/render/GlApi.h"
#include "platform/render/Shaders.h"

namespace platform::render {

// Plain functions with one signature, so that each can be GlHandle's template argument.
void DeleteBuffer(unsigned id) { glDeleteBuffers(1, &id); }
void DeleteVertexArray(unsigned id) { glDeleteVertexArrays(1, &id); }
void DeleteTexture(unsigned id) { glDeleteTextures(1, &id); }
void DeleteProgram(unsigned id) { glDeleteProgram(id); }

namespace {

// ES contexts (a browser's WebGL2) name themselves so in their version string.
bool ContextIsOpenGlEs() {
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  return version && std::string_view(version).starts_with("OpenGL ES");
}

// The prefix, chosen by the kind of context, goes in as a separate string that GL joins ahead of
// the source. On failure the shader is deleted and the driver's log, cut to 2047 characters, goes
// into the error; on success the caller owns the id.
Result<unsigned> Compile(GLenum stage, const char* source, const std::string& name) {
  const GLuint shader = glCreateShader(stage);
  const char* parts[2] = {shaders::ShaderPrefix(ContextIsOpenGlEs()), source};
  glShaderSource(shader, 2, parts, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
    glDeleteShader(shader);
    return MakeError("shader " + name + (stage == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") + ": " + log);
  }
  return shader;
}

}  // namespace

Result<GlProgram> GlProgram::Build(const char* vertexSource, const char* fragmentSource, const std::string& name) {
  auto vs = Compile(GL_VERTEX_SHADER, vertexSource, name);
  if (!vs) return vs.GetError();
  auto fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, name);
  if (!fs) {
    // The vertex shader's id has no handle, so this early return must delete it.
    glDeleteShader(*vs);
    return fs.GetError();
  }
  const GLuint program = glCreateProgram();
  glAttachShader(program, *vs);
  glAttachShader(program, *fs);
  glLinkProgram(program);
  // GL only marks an attached shader for deletion and frees it with the program, so this is right
  // whether or not linking worked.
  glDeleteShader(*vs);
  glDeleteShader(*fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(program, sizeof(log), nullptr, log);
    glDeleteProgram(program);
    return MakeError("shader " + name + " (link): " + log);
  }
  GlProgram result;
  result.m_program = GlHandle<&DeleteProgram>(program);
  return result;
}

void GlProgram::Use() const { glUseProgram(m_program.Id()); }

// A location of -1 is cached too, so a missing name is looked up only once. The key is the
// pointer, not the text: a buffer reused for another name would get the first name's location.
int GlProgram::Uniform(const char* name) const {
  auto it = m_uniforms.find(name);
  if (it != m_uniforms.end()) return it->second;
  const int location = glGetUniformLocation(m_program.Id(), name);
  m_uniforms.emplace(name, location);
  return location;
}

// glUniform writes to the program in use, not to m_program, so Use must come before any Set.
void GlProgram::Set(const char* name, int value) const { glUniform1i(Uniform(name), value); }
void GlProgram::Set(const char* name, float value) const { glUniform1f(Uniform(name), value); }
void GlProgram::Set(const char* name, const Vec3& value) const { glUniform3fv(Uniform(name), 1, glm::value_ptr(value)); }
void GlProgram::Set(const char* name, const Vec4& value) const { glUniform4fv(Uniform(name), 1, glm::value_ptr(value)); }
void GlProgram::Set(const char* name, const Mat4& value) const {
  glUniformMatrix4fv(Uniform(name), 1, GL_FALSE, glm::value_ptr(value));
}

GlTexture MakeTexture(int width, int height, const uint8_t* rgba) {
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  // Only level 0 is uploaded, and GL's default minifying filter expects mipmaps, without which the
  // texture would be incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return GlTexture(id);
}

GpuMesh::GpuMesh(const Mesh& mesh) : m_indexCount(mesh.indices.size()) {
  struct Vertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
  };
  std::vector<Vertex> vertices(mesh.positions.size());
  for (size_t i = 0; i < vertices.size(); ++i) {
    vertices[i].position = mesh.positions[i];
    vertices[i].normal = i < mesh.normals.size() ? mesh.normals[i] : Vec3(0, 1, 0);
    vertices[i].uv = i < mesh.uvs.size() ? mesh.uvs[i] : Vec2(0.0f);
  }
  // Normals are compared exactly, up to the first triangle whose corners differ; a mesh without a
  // full triangle counts as flat. Indices are used unchecked, so each must be below the number of
  // positions.
  m_flatFaces = true;
  for (size_t i = 0; i + 2 < mesh.indices.size() && m_flatFaces; i += 3) {
    const Vec3& a = vertices[mesh.indices[i]].normal;
    m_flatFaces = a == vertices[mesh.indices[i + 1]].normal && a == vertices[mesh.indices[i + 2]].normal;
  }
  GLuint ids[2] = {};
  GLuint vao = 0;
  glGenVertexArrays(1, &vao);
  glGenBuffers(2, ids);
  m_vao = GlVertexArray(vao);
  m_vertices = GlBuffer(ids[0]);
  m_indices = GlBuffer(ids[1]);
  // The vertex array records the index buffer and the attribute layout, so Draw has to bind only
  // this one object.
  glBindVertexArray(vao);
  glBindBuffer(GL_ARRAY_BUFFER, ids[0]);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
               GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ids[1]);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
               mesh.indices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
  // Unbound so that a later index buffer binding can't replace the one recorded here.
  glBindVertexArray(0);
}

void GpuMesh::Draw() const {
  glBindVertexArray(m_vao.Id());
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(m_indexCount), GL_UNSIGNED_INT, nullptr);
}

FlatStream::FlatStream() {
  GLuint vao = 0, buffer = 0;
  glGenVertexArrays(1, &vao);
  glGenBuffers(1, &buffer);
  m_vao = GlVertexArray(vao);
  m_buffer = GlBuffer(buffer);
  glBindVertexArray(vao);
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  glEnableVertexAttribArray(0);
  // This records which buffer to read, not its storage, so Draw may reallocate the buffer without
  // setting the layout again.
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(FlatVertex),
                        reinterpret_cast<void*>(offsetof(FlatVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(FlatVertex), reinterpret_cast<void*>(offsetof(FlatVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(FlatVertex),
                        reinterpret_cast<void*>(offsetof(FlatVertex, color)));
  glBindVertexArray(0);
}

void FlatStream::Draw(const FlatVertex* vertices, size_t count, unsigned mode) {
  if (count == 0) return;
  glBindVertexArray(m_vao.Id());
  glBindBuffer(GL_ARRAY_BUFFER, m_buffer.Id());
  const size_t bytes = count * sizeof(FlatVertex);
  // Growing to twice the need spares reallocations: a first draw of 1000 bytes reserves 2000, and
  // later draws up to that size reuse it. The capacity never shrinks.
  if (bytes > m_capacity) {
    m_capacity = bytes * 2;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_capacity), nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices);
  glDrawArrays(mode, 0, static_cast<GLsizei>(count));
}

}  // namespace platform::render
