#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/content/asset.h"
#include "engine/math/color.h"
#include "engine/math/vector2.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"

namespace engine {

// A shader name and named properties: floats, colours, textures with offsets and scales.
// "_Color" is the main colour and "_MainTex" the main texture.
class Material : public Asset {
 public:
  Material() = default;
  static std::shared_ptr<Material> Create(std::string shaderName = "Sprites/Default");
  // A new material with the same shader and properties (the name gets " (Instance)").
  static std::shared_ptr<Material> CreateCopy(const Material& source);

  bool HasProperty(const std::string& name) const;
  void SetFloat(const std::string& name, float value) { floats[name] = value; }
  // 0 when the material has no such float.
  float GetFloat(const std::string& name) const;
  void SetInt(const std::string& name, int value) { SetFloat(name, static_cast<float>(value)); }
  int GetInt(const std::string& name) const { return static_cast<int>(GetFloat(name)); }
  void SetColor(const std::string& name, const Color& value) { colors[name] = value; }
  // Clear (0, 0, 0, 0) when there is no such colour; the main colour defaults to white.
  Color GetColor(const std::string& name) const;
  void SetTexture(const std::string& name, std::shared_ptr<Texture> texture);
  Texture* GetTexture(const std::string& name) const;
  void SetTextureOffset(const std::string& name, const Vector2& offset) { textureOffsets[name] = offset; }
  Vector2 GetTextureOffset(const std::string& name) const;
  void SetTextureScale(const std::string& name, const Vector2& scale) { textureScales[name] = scale; }
  Vector2 GetTextureScale(const std::string& name) const;

  // The same, by Shader::PropertyToID id. An id it never gave names no property: reads give
  // the defaults above and writes are dropped.
  bool HasProperty(int id) const;
  void SetFloat(int id, float value);
  float GetFloat(int id) const { return GetFloat(Shader::PropertyName(id)); }
  void SetInt(int id, int value) { SetFloat(id, static_cast<float>(value)); }
  int GetInt(int id) const { return static_cast<int>(GetFloat(id)); }
  void SetColor(int id, const Color& value);
  Color GetColor(int id) const { return GetColor(Shader::PropertyName(id)); }
  void SetTexture(int id, std::shared_ptr<Texture> texture);
  Texture* GetTexture(int id) const { return GetTexture(Shader::PropertyName(id)); }

  Color color() const { return GetColor("_Color"); }
  void SetColor(const Color& c) { SetColor("_Color", c); }
  Texture* mainTexture() const { return GetTexture("_MainTex"); }
  void SetMainTexture(std::shared_ptr<Texture> t) { SetTexture("_MainTex", std::move(t)); }
  Vector2 mainTextureOffset() const { return GetTextureOffset("_MainTex"); }
  void SetMainTextureOffset(const Vector2& o) { SetTextureOffset("_MainTex", o); }

  // Content fields.
  std::string shaderName = "Sprites/Default";  // "shader"
  int renderQueue = -1;
  std::map<std::string, float> floats;
  std::map<std::string, Color> colors;
  std::map<std::string, Vector2> textureOffsets;
  std::map<std::string, Vector2> textureScales;
  std::map<std::string, AssetRef<Texture>> textures;
};

}  // namespace engine
