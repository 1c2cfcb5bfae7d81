#include "framework/sheets/rsd_asset.h"

#include "engine/content/field_json.h"
#include "engine/log/log.h"
#include "engine/runtime/runtime.h"
#include "framework/utilities/text/text_format.h"

namespace framework {

namespace {

RSDAsset::SheetServer& Server() {
  static RSDAsset::SheetServer server;
  return server;
}

// Percent-encoding of everything but the unreserved characters.
std::string EscapeURL(const std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
        c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string ServerBase(const std::string& url) {
  if (!url.empty() && url.back() == '/') return url;
  return url + "/";
}

}  // namespace

std::string RSDAsset::DisplayName() const {
  if (!address().empty()) return address();
  if (!name().empty()) return name();
  return "RSDAsset";
}

std::string RSDAsset::RequestURL() const {
  std::string request;
  for (size_t i = 0; i < _sheets.size(); ++i) {
    if (i > 0) request += ",";
    request += TextFormat::Format("{0}:{1}", _sheets[i].SheetName, ToString(_sheets[i].MajorDimension));
  }
  return TextFormat::Format("{0}getSheets?spreadsheetId={1}&requestData={2}", ServerBase(_serverURL),
                            _spreadsheetId, EscapeURL(request));
}

std::string RSDAsset::RequestURL(const std::string& sheetName) const {
  return TextFormat::Format("{0}getData?spreadsheetId={1}&sheetName={2}", ServerBase(_serverURL),
                            _spreadsheetId, EscapeURL(sheetName));
}

bool RSDAsset::Init(engine::Behaviour* parent, std::shared_ptr<IRSDSerializer> serializer) {
  _parent = parent;
  if (!serializer) {
    engine::Log::Info("[RSDAsset] Init : Initializing default RSD serializer 'RSDSerializerDefaultLit'");
    serializer = std::make_shared<RSDSerializerDefaultLit>();
  }
  _serializer = std::move(serializer);
  return DeserializeData(_cachedJsonData);
}

bool RSDAsset::DeserializeData(const std::string& json) {
  if (json.empty()) return false;
  if (!_serializer) {
    engine::Log::Warning("[RSDAsset] DeserializeData : _serialized is null");
    return false;
  }
  std::unordered_map<const engine::TypeInfo*, std::string> lookup;
  for (const RSDSheetDesc& desc : _sheets) {
    const engine::TypeInfo* type = engine::TypeRegistry::Find(desc.TargetClass);
    if (type == nullptr) {
      engine::Log::Error("Error    " + desc.SheetName + " " + desc.TargetClass);
      continue;
    }
    lookup.emplace(type, desc.SheetName);
  }
  SheetData data;
  try {
    data = _serializer->Deserialize(_sheets, json, DisplayName());
  } catch (const std::exception& e) {
    // The rows built before stay: a bad refresh loses nothing.
    engine::Log::Error(std::string("[RSDAsset] DeserializeData : ") + e.what());
    return false;
  }
  _sheetTypeLookup = std::move(lookup);
  const bool clean = data.problems.empty();
  _cachedData = std::move(data);
  return clean;
}

const SheetRows* RSDAsset::FindSheet(const std::string& sheetName) const {
  auto it = _cachedData->sheets.find(sheetName);
  if (it != _cachedData->sheets.end()) return &it->second;
  engine::Log::Error(
      TextFormat::Format("[RSDAsset] GetSheet : Cannot to find '{0}' in cached data ...", sheetName));
  return nullptr;
}

void RSDAsset::ReportRowType(const std::string& sheetName, const engine::TypeInfo& wanted) const {
  engine::Log::Error("[RSDAsset] GetSheet : sheet '" + sheetName + "' of '" + DisplayName() +
                     "' holds rows that are not " + wanted.fullName() + "; they are left out");
}

const SheetRow* RSDAsset::FindRow(const engine::TypeInfo& type, const std::string& id) const {
  auto sheet = _sheetTypeLookup.find(&type);
  if (sheet == _sheetTypeLookup.end()) {
    engine::Log::Error("[RSDAsset] GetFromSheet : no sheet of '" + DisplayName() + "' holds rows of " +
                       type.fullName());
    return nullptr;
  }
  auto rows = _cachedData->sheets.find(sheet->second);
  if (rows == _cachedData->sheets.end()) {
    engine::Log::Warning(
        TextFormat::Format("[RSDAsset] GetFromSheet : Cannot to find '{0}' in cached data ...",
                           sheet->second) +
        type.fullName());
    return nullptr;
  }
  const SheetRow* row = rows->second.Find(id);
  if (row == nullptr)
    engine::Log::Warning(
        TextFormat::Format("[RSDAsset] GetFromSheet : Cannot to find '{0}' in 'sheet' ...", id) +
        type.fullName());
  return row;
}

void RSDAsset::PullData(std::function<void(bool)> onCompleted) { Pull(false, true, std::move(onCompleted)); }

void RSDAsset::Pull(bool cache, bool deserialize, std::function<void(bool)> onCompleted) {
  engine::Log::Info(TextFormat::Format("[RSDAsset] PullData : {0}, {1}", cache ? "Cache" : "Do not cache",
                                       deserialize ? "Deserialize" : "Do not deserialize"));
  const std::string url = RequestURL();
  auto finish = [onCompleted](bool ok) {
    if (onCompleted) onCompleted(ok);
  };
  if (!Server()) {
    engine::Log::Warning("[RSDAsset] PullData : no sheet server in this build; not sent: " + url);
    finish(false);
    return;
  }
  std::weak_ptr<engine::Object> self = WeakFromThis();
  const bool shared = !self.expired();
  Server()(url, [this, self, shared, cache, deserialize, finish](bool ok, const std::string& text) {
    // The asset may have been let go while the request ran.
    if (shared && self.expired()) return;
    if (ok && cache) _cachedJsonData = text;
    if (ok && deserialize) ok = DeserializeData(text);
    finish(ok);
  });
}

void RSDAsset::SetSheetServer(SheetServer server) { Server() = std::move(server); }

namespace {
[[maybe_unused]] const bool resetRegistered = [] {
  engine::Runtime::AddReset(engine::ResetStage::Services, [] { Server() = nullptr; });
  return true;
}();
}  // namespace

ENGINE_REGISTER(RSDAsset, "RSDAsset", "framework::RSDAsset")
    .Base<engine::Asset>()
    .Field("_serverURL", &RSDAsset::_serverURL)
    .Field("_spreadsheetId", &RSDAsset::_spreadsheetId)
    .Field("_idLookupFileName", &RSDAsset::_idLookupFileName)
    .Field("_sheets", &RSDAsset::_sheets)
    .Field("_cachedJsonData", &RSDAsset::_cachedJsonData);

}  // namespace framework
