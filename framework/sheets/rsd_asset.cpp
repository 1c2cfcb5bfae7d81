/*
 * Downloads sheets as JSON, turns them into typed rows and answers lookups on them. Init comes
 * first, since it sets the serializer that DeserializeData needs and the parent whose coroutines
 * wait for replies. Both public pulls go through Pull, which hands the reply's text to
 * DeserializeData; that replaces the rows and the type-to-sheet lookup together. A lookup by type
 * finds the sheet's name first, then the row, and checks the row's class before returning it.
 */
#include "framework/sheets/rsd_asset.h"

#include "engine/core/field_json.h"
#include "engine/log/log.h"
#include "engine/tasks/routine.h"
#include "engine/tasks/task.h"
#include "framework/utilities/text/text_format.h"
#include "platform/network/web_request.h"
#include "engine/core/type_registry.h"

namespace framework {

namespace {

// Percent-encoding of everything but the unreserved characters.
std::string EscapeURL(const std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // Read as unsigned, a byte above 127 stays positive, so c >> 4 stays within 0 to 15. Text in
  // UTF-8 is encoded byte by byte.
  for (unsigned char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
        c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      // The high four bits give the first digit and the low four the second: ':' is 0x3A, so 3 and
      // 10 give "%3A".
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

// Makes the base end in a slash, because the callers append the endpoint name directly to it.
std::string ServerBase(const std::string& url) {
  if (!url.empty() && url.back() == '/') return url;
  return url + "/";
}

}  // namespace

// Takes the address, then the name, then a fixed word, so log lines and errors have something to
// show for an asset with neither.
std::string RSDAsset::DisplayName() const {
  if (!address().empty()) return address();
  if (!name().empty()) return name();
  return "RSDAsset";
}

// Joins the sheets as name:dimension pairs and escapes the whole list, separators included. Sheets
// A and B, if both dimensions print as ROWS, give "A:ROWS,B:ROWS" and are sent as
// "A%3AROWS%2CB%3AROWS".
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
  // Builds rows from the stored text, so lookups can be answered before any pull. With no stored
  // text the result is false and nothing is logged.
  return DeserializeData(_cachedJsonData);
}

bool RSDAsset::DeserializeData(const std::string& json) {
  if (json.empty()) return false;
  if (!_serializer) {
    engine::Log::Warning("[RSDAsset] DeserializeData : _serialized is null");
    return false;
  }
  // Filled apart from the member and moved in only after Deserialize has returned, so an exception
  // leaves the old lookup beside the old rows it belongs to.
  std::unordered_map<const engine::TypeInfo*, std::string> lookup;
  for (const RSDSheetDesc& desc : _sheets) {
    const engine::TypeInfo* type = engine::TypeRegistry::Find(desc.TargetClass);
    if (type == nullptr) {
      engine::Log::Error("Error    " + desc.SheetName + " " + desc.TargetClass);
      continue;
    }
    // emplace keeps the first entry: when two sheets share a TargetClass, lookups by type go to
    // the one listed first, and the other is reached by its sheet name.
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
  // Read before the move below empties `data`. Problems noted by the serializer do not hold the
  // new rows back; they make the result false.
  const bool clean = data.problems.empty();
  _cachedData = std::move(data);
  return clean;
}

// The pointer leads into _cachedData, so it must not be kept across a DeserializeData that
// replaces the rows.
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

// The key is the address of the TypeInfo, so the exact row class must be asked for; a base class
// of it is not found here.
const std::string* RSDAsset::SheetNameOf(const engine::TypeInfo& type) const {
  auto sheet = _sheetTypeLookup.find(&type);
  if (sheet != _sheetTypeLookup.end()) return &sheet->second;
  engine::Log::Error("[RSDAsset] GetFromSheet : no sheet of '" + DisplayName() + "' holds rows of " +
                     type.fullName());
  return nullptr;
}

// Resolves the class names at each call instead of using _sheetTypeLookup, so it can answer before
// any data has been read. The first match wins, as in that lookup, and a miss is not logged.
const RSDSheetDesc* RSDAsset::DescriptionOf(const engine::TypeInfo& type) const {
  for (const RSDSheetDesc& desc : _sheets)
    if (engine::TypeRegistry::Find(desc.TargetClass) == &type) return &desc;
  return nullptr;
}

const SheetRow* RSDAsset::FindRow(const engine::TypeInfo& type, const std::string& id) const {
  const std::string* sheetName = SheetNameOf(type);
  return sheetName == nullptr ? nullptr : FindRow(*sheetName, type, id);
}

// Takes the sheet by name, so it also reaches a sheet that shares its row class with an earlier
// one. A missing sheet or row logs a warning and a row of another class an error; all three give
// null.
const SheetRow* RSDAsset::FindRow(const std::string& sheetName, const engine::TypeInfo& type,
                                  const std::string& id) const {
  auto rows = _cachedData->sheets.find(sheetName);
  if (rows == _cachedData->sheets.end()) {
    engine::Log::Warning(
        TextFormat::Format("[RSDAsset] GetFromSheet : Cannot to find '{0}' in cached data ...", sheetName) +
        type.fullName());
    return nullptr;
  }
  const SheetRow* row = rows->second.Find(id);
  if (row == nullptr) {
    engine::Log::Warning(
        TextFormat::Format("[RSDAsset] GetFromSheet : Cannot to find '{0}' in 'sheet' ...", id) +
        type.fullName());
    return nullptr;
  }
  // A sheet named by the caller may hold rows of any class, so the row's own type is checked
  // before it is handed out.
  if (row->type == nullptr || !row->type->IsA(type)) {
    ReportRowType(sheetName, type);
    return nullptr;
  }
  return row;
}

const SheetRow* RSDAsset::RowAt(const engine::TypeInfo& type, int index) const {
  const std::string* sheetName = SheetNameOf(type);
  if (sheetName == nullptr) return nullptr;
  const SheetRows* rows = FindSheet(*sheetName);
  // An index outside 0 to size - 1 gives null without a log line of its own. A row of the wrong
  // class also gives null, so null alone does not mark the end of the sheet.
  if (rows == nullptr || index < 0 || static_cast<size_t>(index) >= rows->size()) return nullptr;
  const SheetRow& row = rows->rows()[static_cast<size_t>(index)].second;
  if (row.type == nullptr || !row.type->IsA(type)) {
    ReportRowType(*sheetName, type);
    return nullptr;
  }
  return &row;
}

// Leaves _cachedJsonData as it was, so a later Init builds its rows from the older text again.
void RSDAsset::PullData(std::function<void(bool)> onCompleted) { Pull(false, true, std::move(onCompleted)); }

// Also stores the reply's text in _cachedJsonData, from which the next Init builds its rows.
void RSDAsset::PullDataAndCache(std::function<void(bool)> onCompleted) {
  Pull(true, true, std::move(onCompleted));
}

namespace {

// Waits on the parent's routines, so the request ends with the parent as the parent's own work does.
engine::Routine AwaitReply(std::shared_ptr<platform::WebRequest> request,
                           std::function<void(platform::WebRequest&)> handle) {
  // The frame holds the request; the wait only looks at it.
  co_yield engine::WaitUntilRoutine{[r = request.get()] { return r->isDone(); }};
  handle(*request);
}

// The parameters are taken by value and live in the coroutine's frame, so the request and the
// handler last until the reply, long after Pull has returned.
engine::Task<> AwaitReplyTask(std::shared_ptr<platform::WebRequest> request,
                              std::function<void(platform::WebRequest&)> handle) {
  engine::Task<platform::WebRequestResult> sending = request->SendAsync();
  co_await sending;
  handle(*request);
}

}  // namespace

void RSDAsset::Pull(bool cache, bool deserialize, std::function<void(bool)> onCompleted) {
  engine::Log::Info(TextFormat::Format("[RSDAsset] PullData : {0}, {1}", cache ? "Cache" : "Do not cache",
                                       deserialize ? "Deserialize" : "Do not deserialize"));
  std::weak_ptr<engine::Object> self = WeakFromThis();
  // An asset that no shared_ptr owns has an expired weak pointer from the start; the flag tells
  // this from one released later. Such an asset gets no lifetime check, so its owner must keep it
  // until the reply.
  const bool shared = !self.expired();
  // When the asset has gone, onCompleted is not called either. A caller that waits for it should
  // hold the asset or have its own time limit, as GoogleSheetConfigRepository::Fetch does.
  auto handle = [this, self, shared, cache, deserialize, onCompleted](platform::WebRequest& request) {
    // The asset may have been let go while the request ran.
    if (shared && self.expired()) return;
    bool ok = request.result() == platform::WebRequestResult::Success;
    if (!ok) {
      engine::Log::Warning("[RSDAsset] PullData : '" + DisplayName() + "' got no sheet data from " +
                           request.url() + ": " + platform::ToString(request.result()) + " " +
                           std::to_string(request.responseCode()) + " " + request.error() +
                           "; the rows in force stay");
    } else {
      if (cache) _cachedJsonData = request.text();
      // From here `ok` stands for the parsing and no longer for the transfer alone.
      if (deserialize) ok = DeserializeData(request.text());
    }
    // Called after the rows have been replaced, so the callback can read the new ones. It may be
    // empty, and calling an empty std::function would throw.
    if (onCompleted) onCompleted(ok);
  };
  auto request = platform::WebRequest::Get(RequestURL());
  request->SetTimeout(kPullTimeoutSeconds);
  // AwaitReply merely polls the request, so it has to be sent here. AwaitReplyTask sends it itself
  // through SendAsync, which is why the path without a parent has no send of its own.
  if (engine::Behaviour* parent = _parent.get()) {
    request->SendWebRequest();
    parent->StartCoroutine(AwaitReply(std::move(request), std::move(handle)));
    return;
  }
  AwaitReplyTask(std::move(request), std::move(handle)).Forget();
}

// _cachedJsonData is registered with the other content fields, so text stored with the asset can
// supply the rows at Init without a request.
ENGINE_REGISTER(RSDAsset).Base<engine::Asset>().Fields(ENGINE_FIELDS(_serverURL, _spreadsheetId,
                                                                     _idLookupFileName, _sheets,
                                                                     _cachedJsonData));

}  // namespace framework
