#pragma once

#include <memory>
#include <string>

#include "platform/core/data_codec.h"
#include "platform/core/pending.h"
#include "platform/model/image.h"

namespace df {

/// Names a baked file and loads it on first use, so that a dedicated server never loads what it would only draw. All
/// references in the process share one immutable copy, which goes when the last of them lets go. Data writes it as the
/// name without folder and extension, and the file must exist.
template <class T>
class AssetRef {
 public:
  AssetRef() = default;
  explicit AssetRef(std::string name) : name(std::move(name)) {}

  const std::string& Name() const { return name; }
  std::string FileName() const;
  explicit operator bool() const { return !name.empty(); }
  bool operator==(const AssetRef& other) const { return name == other.name; }

  /// There is no such file. A picture does not count as missing while its whole top folder is, as a dedicated server
  /// reads the same data and bakes no pictures.
  bool IsMissing() const;

  /// Loads it now if nobody has. A missing or damaged file raises a `DataError` that names it.
  const std::shared_ptr<const T>& Share() const;
  const T& operator*() const { return *Share(); }
  const T* operator->() const { return Share().get(); }

  /// Loads it on a worker. Yields null, having logged why, for a bad file. While the result is held, `Share` is
  /// immediate.
  Pending<std::shared_ptr<const T>> LoadInBackground() const;

  /// Lets go of the loaded copy and keeps the name.
  void Release() { loaded.reset(); }

 private:
  std::string name;
  mutable std::shared_ptr<const T> loaded;
};

/// Names a PNG file by its whole path without the extension: "icons/axe".
using ImageRef = AssetRef<Image>;

template <class T>
struct DataCodec<AssetRef<T>> {
  static void Read(const DataReader& reader, AssetRef<T>& to) {
    to = reader.IsNull() ? AssetRef<T>() : AssetRef<T>(reader.String());
    if (to && to.IsMissing()) reader.Fail("there is no file " + to.FileName());
  }
};

}  // namespace df
