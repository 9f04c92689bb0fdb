// The layer's drawing side in the browser: each batch becomes one
// glDrawArrays through the fixed-function shader. The GL 1.1 names
// (glEnable, glBindTexture...) belong to the layer itself, so WebGL is
// reached through Emscripten's emscripten_gl* names.
#include <emscripten/html5_webgl.h>
#include <webgl/webgl1.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/web/gl/fixed_function_shader.h"
#include "platform/web/gl/gl_layer.h"

namespace {

// Returns the compiled shader's name, or 0 after writing the stage ("vertex" or "fragment") and
// the driver's log into error and deleting the shader.
GLuint CompileShader(GLenum type, const char* source, std::string* error) {
  const GLuint shader = emscripten_glCreateShader(type);
  emscripten_glShaderSource(shader, 1, &source, nullptr);
  emscripten_glCompileShader(shader);
  GLint compiled = 0;
  emscripten_glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
  if (compiled) return shader;
  // The log is cut to 1023 characters plus its terminator.
  char log[1024] = "";
  emscripten_glGetShaderInfoLog(shader, sizeof log, nullptr, log);
  *error = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
  emscripten_glDeleteShader(shader);
  return 0;
}

// The GL layer's drawing side for one WebGL context. Build must succeed in that context before any
// other call. The program, the vertex buffer, the name-to-texture map and the cached enable flags
// all belong to that context.
class WebGlSink : public GlSink {
 public:
  bool Build(std::string* error) {
    EmscriptenWebGLContextAttributes attributes;
    // When the attribute query fails, the context counts as WebGL 1. This flag only decides the
    // wrap mode in HandOverPicture.
    webGl2_ = emscripten_webgl_get_context_attributes(emscripten_webgl_get_current_context(), &attributes) ==
                  EMSCRIPTEN_RESULT_SUCCESS &&
              attributes.majorVersion >= 2;
    const std::string fragmentSource = FixedFunctionFragmentShader();
    const GLuint vertex = CompileShader(GL_VERTEX_SHADER, FixedFunctionVertexShader(), error);
    // The fragment stage is compiled only after the vertex stage compiles, so error holds the
    // first stage that failed.
    const GLuint fragment = vertex ? CompileShader(GL_FRAGMENT_SHADER, fragmentSource.c_str(), error) : 0;
    if (!fragment) return false;
    program_ = emscripten_glCreateProgram();
    emscripten_glAttachShader(program_, vertex);
    emscripten_glAttachShader(program_, fragment);
    // The attribute locations are bound before the link, so the fixed indices passed to
    // glVertexAttribPointer below are the ones the linked program uses.
    emscripten_glBindAttribLocation(program_, positionAttribute, "a_position");
    emscripten_glBindAttribLocation(program_, texCoordAttribute, "a_texCoord");
    emscripten_glBindAttribLocation(program_, normalAttribute, "a_normal");
    emscripten_glLinkProgram(program_);
    GLint linked = 0;
    emscripten_glGetProgramiv(program_, GL_LINK_STATUS, &linked);
    if (!linked) {
      char log[1024] = "";
      emscripten_glGetProgramInfoLog(program_, sizeof log, nullptr, log);
      *error = std::string("shader program: ") + log;
      return false;
    }
    emscripten_glUseProgram(program_);
    // Each location is looked up once by name. A uniform the linker dropped gets -1, and GL
    // ignores glUniform calls on location -1.
    for (const char* name : uniformNames) uniforms_[name] = emscripten_glGetUniformLocation(program_, name);
    // The sampler reads texture unit 0. This class never changes the active unit, so its binds
    // land there.
    emscripten_glUniform1i(uniforms_["u_texture"], 0);
    // One array buffer stays bound for the sink's life, and the interleaved GlVertex layout is
    // described once. Each draw refills this same buffer, so the pointers set here stay valid.
    emscripten_glGenBuffers(1, &buffer_);
    emscripten_glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    for (GLuint attribute : {positionAttribute, texCoordAttribute, normalAttribute})
      emscripten_glEnableVertexAttribArray(attribute);
    emscripten_glVertexAttribPointer(positionAttribute, 3, GL_FLOAT, GL_FALSE, sizeof(GlVertex),
                                     reinterpret_cast<const void*>(offsetof(GlVertex, x)));
    emscripten_glVertexAttribPointer(texCoordAttribute, 2, GL_FLOAT, GL_FALSE, sizeof(GlVertex),
                                     reinterpret_cast<const void*>(offsetof(GlVertex, s)));
    emscripten_glVertexAttribPointer(normalAttribute, 3, GL_FLOAT, GL_FALSE, sizeof(GlVertex),
                                     reinterpret_cast<const void*>(offsetof(GlVertex, nx)));
    // GL 1.1 starts with depth test and blending off and a viewport that the
    // window sets; WebGL agrees on the first two.
    return true;
  }

  void Clear(const ClearRequest& request) override {
    emscripten_glClearColor(request.colour[0], request.colour[1], request.colour[2], request.colour[3]);
    emscripten_glClearDepthf(request.depth);
    emscripten_glClear(request.mask);
  }

  // Order per draw: the fixed state, then the uniforms, then the texture is handed over and bound,
  // then the vertices are uploaded and drawn. count is a vertex count, so 6 vertices draw 2
  // triangles.
  void DrawTriangles(const GlVertex* vertices, size_t count, const DrawState& state) override {
    ApplyFixedState(state);
    SetUniforms(state);
    if (state.texturing) {
      HandOverPicture(state.texture);
      emscripten_glBindTexture(GL_TEXTURE_2D, Texture(state.texture));
    }
    // The data store is specified again on every draw with GL_STREAM_DRAW; no data is kept between
    // draws.
    emscripten_glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(count * sizeof(GlVertex)), vertices, GL_STREAM_DRAW);
    emscripten_glDrawArrays(GL_TRIANGLES, 0, GLsizei(count));
  }

  // The picture is kept here and handed to WebGL when a draw first uses
  // it: the start-up uploads every picture of the show, and frame 1 draws
  // with a few of them. What a draw samples is the same either way.
  void UploadTexture(GLuint name, GLsizei width, GLsizei height, GLint unpackAlignment, const void* pixels) override {
    // Creates the entry or overwrites it. A second upload under the same name before any draw
    // replaces the first picture.
    Picture& picture = pictures_[name];
    picture.width = width;
    picture.height = height;
    picture.unpackAlignment = unpackAlignment;
    picture.pixels.clear();
    // With null pixels only the size is kept. The handover then gives the texture storage with no
    // contents copied.
    picture.hasPixels = pixels != nullptr;
    if (pixels) {
      // The bytes WebGL reads: every row padded to the alignment.
      const size_t row =
          (size_t(width) * 3 + size_t(unpackAlignment) - 1) / size_t(unpackAlignment) * size_t(unpackAlignment);
      const auto* bytes = static_cast<const uint8_t*>(pixels);
      picture.pixels.assign(bytes, bytes + row * size_t(height));
    }
  }

  // Takes effect at once, creating the WebGL texture if needed. The wrap S and T set here before
  // the texture's first draw are replaced by HandOverPicture.
  void SetTextureParameter(GLuint name, GLenum parameter, GLint value) override {
    emscripten_glBindTexture(GL_TEXTURE_2D, Texture(name));
    emscripten_glTexParameteri(GL_TEXTURE_2D, parameter, value);
  }

 private:
  struct Picture {
    GLsizei width = 0, height = 0;
    GLint unpackAlignment = 4;
    bool hasPixels = false;
    std::vector<uint8_t> pixels;
  };

  // Hands the picture uploaded last under the name to WebGL, if it has not
  // been yet.
  void HandOverPicture(GLuint name) {
    // Names never uploaded, or already handed over, return here, so a picture is sent at most once
    // per upload.
    auto found = pictures_.find(name);
    if (found == pictures_.end()) return;
    const Picture& picture = found->second;
    const GLsizei width = picture.width, height = picture.height;
    emscripten_glBindTexture(GL_TEXTURE_2D, Texture(name));
    emscripten_glPixelStorei(GL_UNPACK_ALIGNMENT, picture.unpackAlignment);
    emscripten_glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE,
                            picture.hasPixels ? picture.pixels.data() : nullptr);
    // WebGL 1 samples a picture whose sides are not powers of two as black
    // unless it is clamped; GL's repeat holds only on WebGL 2 and for
    // power-of-two pictures.
    const auto powerOfTwo = [](GLsizei side) { return side > 0 && (side & (side - 1)) == 0; };
    // Worked example: 512x256 repeats on either version. 640x480 repeats on WebGL 2 and clamps on
    // WebGL 1.
    const GLint wrap = webGl2_ || (powerOfTwo(width) && powerOfTwo(height)) ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    emscripten_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    emscripten_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    // Erased so that later draws skip the upload. A new UploadTexture under this name queues the
    // picture again.
    pictures_.erase(found);
  }

  static constexpr const char* uniformNames[] = {
      "u_modelview",     "u_projection",    "u_normalMatrix", "u_colour",       "u_lighting",
      "u_sceneAmbient",  "u_materialAlpha", "u_lightEnabled", "u_lightAmbient", "u_lightDiffuse",
      "u_lightPosition", "u_texture",       "u_texturing",    "u_fog",          "u_fogMode",
      "u_fogDensity",    "u_fogStart",      "u_fogEnd",       "u_fogColour"};

  // The WebGL texture behind a GL 1.1 name; name 0 is an ordinary texture
  // too, as GL 1.1 lets the default texture hold an image.
  GLuint Texture(GLuint name) {
    // Creates the WebGL texture the first time a name is seen. The map belongs to this sink, so a
    // new context's sink starts with no textures.
    auto found = textures_.find(name);
    if (found != textures_.end()) return found->second;
    GLuint texture = 0;
    emscripten_glGenTextures(1, &texture);
    textures_[name] = texture;
    return texture;
  }

  void SetCapability(GLenum cap, bool on, bool* applied) {
    // depthTest_ and blend_ start false, as WebGL's own flags do, so a draw that leaves a
    // capability unchanged makes no GL call.
    if (*applied == on) return;
    on ? emscripten_glEnable(cap) : emscripten_glDisable(cap);
    *applied = on;
  }

  void ApplyFixedState(const DrawState& state) {
    SetCapability(GL_DEPTH_TEST, state.depthTest, &depthTest_);
    SetCapability(GL_BLEND, state.blend, &blend_);
    // The depth function, blend function and viewport are not cached: they are sent on every draw.
    emscripten_glDepthFunc(state.depthFunc);
    emscripten_glBlendFunc(state.blendSource, state.blendDestination);
    emscripten_glViewport(state.viewport[0], state.viewport[1], state.viewport[2], state.viewport[3]);
  }

  // The light and fog uniforms are written only while that feature is on. Otherwise they keep
  // their last values.
  void SetUniforms(const DrawState& state) {
    emscripten_glUniformMatrix4fv(uniforms_["u_modelview"], 1, GL_FALSE, state.modelview.data());
    emscripten_glUniformMatrix4fv(uniforms_["u_projection"], 1, GL_FALSE, state.projection.data());
    emscripten_glUniform4fv(uniforms_["u_colour"], 1, state.colour.data());
    emscripten_glUniform1i(uniforms_["u_lighting"], state.lighting);
    if (state.lighting) SetLightUniforms(state);
    emscripten_glUniform1i(uniforms_["u_texturing"], state.texturing);
    emscripten_glUniform1i(uniforms_["u_fog"], state.fog);
    if (state.fog) {
      emscripten_glUniform1i(uniforms_["u_fogMode"], int(state.fogMode));
      emscripten_glUniform1f(uniforms_["u_fogDensity"], state.fogDensity);
      emscripten_glUniform1f(uniforms_["u_fogStart"], state.fogStart);
      emscripten_glUniform1f(uniforms_["u_fogEnd"], state.fogEnd);
      emscripten_glUniform3fv(uniforms_["u_fogColour"], 1, state.fogColour.data());
    }
  }

  void SetLightUniforms(const DrawState& state) {
    emscripten_glUniformMatrix3fv(uniforms_["u_normalMatrix"], 1, GL_FALSE, state.normalMatrix.data());
    float scene[3], enabled[maxLights], ambient[maxLights * 3], diffuse[maxLights * 3], position[maxLights * 4];
    // Scene ambient is premultiplied here by the material: 0.2 light-model ambient times 0.5
    // material ambient sends 0.1.
    for (int c = 0; c < 3; ++c) scene[c] = state.lightModelAmbient[c] * state.materialAmbient[c];
    for (int i = 0; i < maxLights; ++i) {
      const LightUniforms& light = state.lights[i];
      enabled[i] = light.enabled ? 1.0f : 0.0f;
      for (int c = 0; c < 3; ++c) {
        // Each light's ambient and diffuse colours are likewise multiplied by the material's
        // ambient and diffuse, channel by channel.
        ambient[i * 3 + c] = light.ambient[c] * state.materialAmbient[c];
        diffuse[i * 3 + c] = light.diffuse[c] * state.materialDiffuse[c];
      }
      // The eye-space position goes over as four floats; w keeps the value given, with no division
      // here.
      const Vector4& p = light.eyePosition;
      position[i * 4 + 0] = p.x;
      position[i * 4 + 1] = p.y;
      position[i * 4 + 2] = p.z;
      position[i * 4 + 3] = p.w;
    }
    emscripten_glUniform3fv(uniforms_["u_sceneAmbient"], 1, scene);
    // The lit colour's alpha is the material diffuse alpha.
    emscripten_glUniform1f(uniforms_["u_materialAlpha"], state.materialDiffuse[3]);
    emscripten_glUniform1fv(uniforms_["u_lightEnabled"], maxLights, enabled);
    emscripten_glUniform3fv(uniforms_["u_lightAmbient"], maxLights, ambient);
    emscripten_glUniform3fv(uniforms_["u_lightDiffuse"], maxLights, diffuse);
    emscripten_glUniform4fv(uniforms_["u_lightPosition"], maxLights, position);
  }

  GLuint program_ = 0, buffer_ = 0;
  std::map<std::string, GLint> uniforms_;
  std::map<GLuint, GLuint> textures_;
  std::map<GLuint, Picture> pictures_;  // uploaded, not yet handed to WebGL
  bool depthTest_ = false, blend_ = false;
  bool webGl2_ = false;
};

// The live sink. Replacing it destroys the previous one.
std::unique_ptr<WebGlSink> webGlSink;

}  // namespace

// Builds a sink in the current context. On failure error is filled, and both webGlSink and the
// layer's sink stay as they were. On success the layer draws through the new sink.
bool StartWebGlLayer(std::string* error) {
  auto sink = std::make_unique<WebGlSink>();
  if (!sink->Build(error)) return false;
  webGlSink = std::move(sink);
  UseGlSink(webGlSink.get());
  return true;
}
