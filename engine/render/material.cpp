/*
 * Stores a shader name and maps of named properties, and answers a read of an absent name with a
 * default. Reads look names up without inserting, so asking for a property never creates it. The
 * overloads taking an id turn it into a name through Shader::PropertyName and forward to the
 * versions taking a name, so both reach the same entries.
 */
#include "engine/render/material.h"

#include "engine/content/content_fields.h"
#include "engine/core/type_registry.h"

namespace engine {

ENGINE_REGISTER(Material)
    .Base<Asset>()
    .Field("shader", &Material::shaderName)
    .Fields(ENGINE_FIELDS(renderQueue, floats, colors, textureOffsets, textureScales, textures));

std::shared_ptr<Material> Material::Create(std::string shaderName) {
  auto m = std::make_shared<Material>();
  Asset::Adopt(m, &TypeOf<Material>());
  m->shaderName = std::move(shaderName);
  m->SetName(m->shaderName);
  return m;
}

// Create names the copy after its shader, so the name is set again here: "Wood" gives "Wood
// (Instance)". The maps are copied by value, so later sets on one material leave the other's
// entries alone. A property added to the class must be copied here too.
std::shared_ptr<Material> Material::CreateCopy(const Material& source) {
  auto m = Create(source.shaderName);
  m->SetName(source.name() + " (Instance)");
  m->renderQueue = source.renderQueue;
  m->floats = source.floats;
  m->colors = source.colors;
  m->textureOffsets = source.textureOffsets;
  m->textureScales = source.textureScales;
  m->textures = source.textures;
  return m;
}

bool Material::HasProperty(const std::string& name) const {
  return floats.contains(name) || colors.contains(name) || textures.contains(name) ||
         textureOffsets.contains(name) || textureScales.contains(name);
}

float Material::GetFloat(const std::string& name) const {
  auto it = floats.find(name);
  return it == floats.end() ? 0.f : it->second;
}

Color Material::GetColor(const std::string& name) const {
  auto it = colors.find(name);
  if (it != colors.end()) return it->second;
  return name == "_Color" ? Color::white() : Color::clear();
}

void Material::SetTexture(const std::string& name, std::shared_ptr<Texture> texture) {
  // The address is taken before the pointer is moved away. A null texture still leaves an entry
  // under the name, so HasProperty stays true while GetTexture finds no texture.
  std::string address = texture ? texture->address() : "";
  textures[name] = AssetRef<Texture>(std::move(address), std::move(texture));
}

Texture* Material::GetTexture(const std::string& name) const {
  auto it = textures.find(name);
  return it == textures.end() ? nullptr : it->second.get();
}

Vector2 Material::GetTextureOffset(const std::string& name) const {
  auto it = textureOffsets.find(name);
  return it == textureOffsets.end() ? Vector2::zero() : it->second;
}

// The default is one, not zero, so that a texture without a stored scale keeps its size.
Vector2 Material::GetTextureScale(const std::string& name) const {
  auto it = textureScales.find(name);
  return it == textureScales.end() ? Vector2::one() : it->second;
}

bool Material::HasProperty(int id) const {
  const std::string& name = Shader::PropertyName(id);
  // An unknown id gives an empty name, which is turned away before the maps are searched.
  return !name.empty() && HasProperty(name);
}

void Material::SetFloat(int id, float value) {
  if (const std::string& name = Shader::PropertyName(id); !name.empty()) SetFloat(name, value);
}

void Material::SetColor(int id, const Color& value) {
  if (const std::string& name = Shader::PropertyName(id); !name.empty()) SetColor(name, value);
}

void Material::SetTexture(int id, std::shared_ptr<Texture> texture) {
  if (const std::string& name = Shader::PropertyName(id); !name.empty()) SetTexture(name, std::move(texture));
}

}  // namespace engine
