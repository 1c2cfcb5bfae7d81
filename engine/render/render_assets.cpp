// The content readers of render's assets: sprites (a PNG whole, or a descriptor cutting a rectangle
// of one), sprite atlases and textures. They are registered with the asset database at start-up, so
// content needs to know nothing of images.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/content/assets.h"
#include "engine/core/field_json.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_atlas.h"
#include "engine/render/texture.h"
#include "engine/core/type_registry.h"

namespace engine {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Drops the folders and the last extension only: "ui/coin.png" gives "coin" and "ui/coin.big.png"
// gives "coin.big".
std::string BaseName(const std::string& address) { return fs::path(address).stem().string(); }

// Needs only the image's pixel size: the sprite covers the whole image, with its own address as
// the texture's and Sprite::Create's defaults for the rest. On failure the result is empty and the
// reason is in error.
LoadedAsset ReadPngSprite(const std::string& file, const std::string& address, std::string& error) {
  int w = 0, h = 0;
  std::string why;
  if (!ReadImageSize(file, w, h, why)) {
    error = file + ": " + why;
    return {};
  }
  auto s = Sprite::Create(address, Vector2(static_cast<float>(w), static_cast<float>(h)),
                          Rect(0, 0, static_cast<float>(w), static_cast<float>(h)));
  s->SetName(BaseName(address));
  return LoadedAsset::Of(s);
}

// A failure of one field of a sprite or atlas file.
struct FieldFault {
  // The key at fault, "(file)" for the document as a whole, or a path such as "sprites[2].rect"
  // inside an atlas.
  std::string field;
  std::string message;
};

// Returns false whatever it is given, so a reader can record the fault and fail in one return
// statement.
bool Fault(FieldFault& fault, std::string field, std::string message) {
  fault = FieldFault{std::move(field), std::move(message)};
  return false;
}

// Refuses keys outside the list, so a misspelt optional key such as "pivott" is reported instead
// of quietly leaving the default in place. The first unknown key ends the check.
bool CheckKeys(const json& j, std::initializer_list<const char*> allowed, const char* what,
               FieldFault& fault) {
  for (const auto& [key, value] : j.items()) {
    bool known = false;
    for (const char* a : allowed) known = known || key == a;
    if (!known) return Fault(fault, key, std::string("unknown key of ") + what);
  }
  return true;
}

// The texture a sprite file names (its "texture" address) and the texture's pixel size.
bool ReadTexture(const json& j, std::string& texture, int& w, int& h, const char* what, FieldFault& fault) {
  auto t = j.find("texture");
  if (t == j.end() || !t->is_string())
    return Fault(fault, "texture", std::string(what) + " needs the texture's address");
  texture = t->get<std::string>();
  std::string why;
  // The address is checked before it is joined to the content root and used to reach a file.
  if (!Assets::CheckAddress(texture, why)) return Fault(fault, "texture", why);
  fs::path texFile = fs::path(Assets::Root()) / texture;
  std::error_code ec;
  // An address may leave out the extension: when "ui/coin" is no file, "ui/coin.png" is tried. The
  // suffix is appended, not swapped in, so "coin.big" becomes "coin.big.png". The error_code
  // overload keeps a failed file query from throwing.
  if (!fs::is_regular_file(texFile, ec)) texFile += ".png";
  if (!ReadImageSize(texFile.string(), w, h, why))
    return Fault(fault, "texture", texFile.string() + ": " + why);
  return true;
}

// Where a sprite lies on its texture: "rect" (pixels, inside the w x h texture; the whole texture
// by default), "pivot" (0..1 of the rect) and "pixelsPerUnit" (above 0; `ppu` holds the default).
bool ReadCut(const json& j, int w, int h, Rect& rect, Vector2& pivot, float& ppu, FieldFault& fault) {
  // The defaults go in first, so a key that is absent leaves its value as set here. For ppu the
  // caller has done the same.
  rect = Rect(0, 0, static_cast<float>(w), static_cast<float>(h));
  pivot = Vector2(0.5f, 0.5f);
  JsonFieldContext ctx;
  if (auto r = j.find("rect"); r != j.end()) {
    if (!FieldJson<Rect>::Read(*r, rect, ctx)) return Fault(fault, "rect", ctx.Describe());
    // The rectangle may touch the texture's edges but not cross them. On a 64x32 texture [48, 0,
    // 16, 32] passes, since 48 + 16 is 64, while [49, 0, 16, 32] reaches 65 and fails.
    if (rect.width <= 0 || rect.height <= 0 || rect.x < 0 || rect.y < 0 || rect.x + rect.width > w ||
        rect.y + rect.height > h)
      return Fault(fault, "rect",
                   "the rectangle " + r->dump() + " does not fit the " + std::to_string(w) + "x" +
                       std::to_string(h) + " texture");
  }
  if (auto p = j.find("pivot"); p != j.end())
    if (!FieldJson<Vector2>::Read(*p, pivot, ctx)) return Fault(fault, "pivot", ctx.Describe());
  if (auto p = j.find("pixelsPerUnit"); p != j.end()) {
    if (!field_json_detail::ReadFloat(*p, ppu, ctx)) return Fault(fault, "pixelsPerUnit", ctx.Describe());
    // Written as a negated comparison so that NaN is refused along with zero and negative values.
    if (!(ppu > 0.f)) return Fault(fault, "pixelsPerUnit", "must be above 0");
  }
  return true;
}

// Gives messages of the form: hero.json: field "pivot": reason. The empty asset it returns marks
// the failure, so callers can return its result directly.
LoadedAsset Failed(const std::string& file, const FieldFault& fault, std::string& error) {
  error = file + ": field \"" + fault.field + "\": " + fault.message;
  return {};
}

// {"texture": ADDRESS, "rect": [x, y, w, h], "pivot": [px, py] (0..1 of the rect), "pixelsPerUnit": N}
LoadedAsset ReadSpriteDescriptor(const json& j, const std::string& file, const std::string& address,
                                 std::string& error) {
  FieldFault fault;
  if (!j.is_object()) {
    Fault(fault, "(file)", "a sprite descriptor is an object {\"texture\": ...}");
    return Failed(file, fault, error);
  }
  std::string texture;
  int w = 0, h = 0;
  Rect rect;
  Vector2 pivot;
  float ppu = 100.f;
  // The order matters: ReadTexture fills w and h, which ReadCut needs for the default rectangle
  // and the fit test. The first failure stops the chain and is the one reported.
  if (!CheckKeys(j, {"texture", "rect", "pivot", "pixelsPerUnit", "name"}, "a sprite", fault) ||
      !ReadTexture(j, texture, w, h, "a sprite", fault) || !ReadCut(j, w, h, rect, pivot, ppu, fault))
    return Failed(file, fault, error);
  auto s = Sprite::Create(texture, Vector2(static_cast<float>(w), static_cast<float>(h)), rect, pivot, ppu);
  // A "name" that is not a string is passed over, not reported, and the file's base name is used.
  s->SetName(j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : BaseName(address));
  return LoadedAsset::Of(s);
}

// Builds the atlas entry by entry and returns it only when all entries are good; one bad entry
// fails the whole file. The texture is measured once, and its address and size serve every sprite.
LoadedAsset ReadAtlas(const json& j, const std::string& file, const std::string& address,
                      std::string& error) {
  FieldFault fault;
  if (!j.is_object()) {
    Fault(fault, "(file)", "an atlas is an object {\"texture\": ..., \"sprites\": [...]}");
    return Failed(file, fault, error);
  }
  std::string texture;
  int w = 0, h = 0;
  float atlasPpu = 100.f;
  JsonFieldContext ctx;
  if (!CheckKeys(j, {"texture", "pixelsPerUnit", "sprites"}, "an atlas", fault) ||
      !ReadTexture(j, texture, w, h, "an atlas", fault))
    return Failed(file, fault, error);
  if (auto p = j.find("pixelsPerUnit"); p != j.end()) {
    // Fault returns false, so both failing paths make ok false while leaving their own message:
    // one for a value that is no number, one for a number not above 0.
    bool ok = field_json_detail::ReadFloat(*p, atlasPpu, ctx)
                  ? atlasPpu > 0.f || Fault(fault, "pixelsPerUnit", "must be above 0")
                  : Fault(fault, "pixelsPerUnit", ctx.Describe());
    if (!ok) return Failed(file, fault, error);
  }
  const json& list = j["sprites"];
  if (!list.is_array()) {
    Fault(fault, "sprites", "an atlas's sprites are a list [{\"name\": ..., \"rect\": ...}, ...]");
    return Failed(file, fault, error);
  }
  auto atlas = std::make_shared<SpriteAtlas>();
  Asset::Adopt(atlas, &TypeOf<SpriteAtlas>());
  atlas->SetName(BaseName(address));
  atlas->SetAddress(address);
  atlas->SetTexture(texture);
  const Vector2 size(static_cast<float>(w), static_cast<float>(h));
  for (size_t i = 0; i < list.size(); ++i) {
    // Prefixes the field of any fault in this entry, so the fourth sprite's bad rectangle is
    // reported as "sprites[3].rect".
    const std::string at = "sprites[" + std::to_string(i) + "]";
    const json& entry = list[i];
    if (!entry.is_object()) {
      Fault(fault, at, "an atlas's sprite is an object {\"name\": ..., \"rect\": ...}");
      return Failed(file, fault, error);
    }
    if (!CheckKeys(entry, {"name", "rect", "pivot", "pixelsPerUnit"}, "an atlas's sprite", fault)) {
      // CheckKeys and ReadCut know only the bare key, so the entry's place in the list is put in
      // front here.
      fault.field = at + "." + fault.field;
      return Failed(file, fault, error);
    }
    auto n = entry.find("name");
    // A name with brackets could not be addressed as "atlas[name]".
    if (n == entry.end() || !n->is_string() || n->get_ref<const std::string&>().empty() ||
        n->get_ref<const std::string&>().find_first_of("[]") != std::string::npos) {
      Fault(fault, at + ".name", "an atlas's sprite needs a name without brackets");
      return Failed(file, fault, error);
    }
    const std::string name = n->get<std::string>();
    Rect rect;
    Vector2 pivot;
    // Starts from the atlas's value, so an entry's own "pixelsPerUnit" overrides it and an absent
    // one inherits it.
    float ppu = atlasPpu;
    if (!ReadCut(entry, w, h, rect, pivot, ppu, fault)) {
      fault.field = at + "." + fault.field;
      return Failed(file, fault, error);
    }
    auto s = Sprite::Create(texture, size, rect, pivot, ppu);
    s->SetName(name);
    // Sprite "coin" of atlas "ui/icons" gets the address "ui/icons[coin]".
    s->SetAddress(address + "[" + name + "]");
    // Add refuses a name already taken; two sprites of one name would share an address, so the
    // duplicate is an error.
    if (!atlas->Add(s)) {
      Fault(fault, at + ".name", "the atlas has a sprite \"" + name + "\" already");
      return Failed(file, fault, error);
    }
  }
  return LoadedAsset::Of(atlas);
}

// LoadFromFile writes the reason into error itself, so a null result needs no message added.
LoadedAsset ReadTextureFile(const std::string& file, const std::string& address, std::string& error) {
  auto t = Texture2D::LoadFromFile(file, error);
  if (!t) return {};
  t->SetName(BaseName(address));
  return LoadedAsset::Of(t);
}

// Tests for "sprites" alone, the key that sets an atlas apart: a valid atlas has "texture" too and
// would also pass IsSpriteDescriptor.
bool IsAtlas(const json& j) { return j.is_object() && j.contains("sprites"); }
bool IsSpriteDescriptor(const json& j) { return j.is_object() && j.contains("texture"); }

// In this order: an atlas also names a texture, and a PNG loaded as no type in particular is a sprite.
const bool kReaders = [] {
  Assets::RegisterReader({typeid(SpriteAtlas), "SpriteAtlas", {}, nullptr, &ReadAtlas, &IsAtlas});
  // Sprites have two readers: one for a .png taken whole, one for a JSON descriptor that
  // IsSpriteDescriptor recognises.
  Assets::RegisterReader(
      {typeid(Sprite), "Sprite", {".png"}, &ReadPngSprite, &ReadSpriteDescriptor, &IsSpriteDescriptor});
  Assets::RegisterReader({typeid(Texture2D), "Texture2D", {".png"}, &ReadTextureFile, nullptr, nullptr});
  // The same reader serves both types, since the Texture2D it makes is also a Texture.
  Assets::RegisterReader({typeid(Texture), "Texture", {".png"}, &ReadTextureFile, nullptr, nullptr});
  // The value only gives kReaders something to hold; initialising that constant is what runs the
  // registrations.
  return true;
}();

}  // namespace

}  // namespace engine
