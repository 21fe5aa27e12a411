/*
 * Reads a "model:clip" string into a reference and loads the clip it names; a missing model file
 * fails while reading, a missing clip only in Load.
 */
#include "platform/animation/clip_ref.h"

#include "platform/core/strings.h"
#include "platform/core/workers.h"

namespace df {

SharedClip ClipRef::Load() const {
  const std::shared_ptr<const Model> loaded = Model::Load(model.Name());
  const Clip* clip = loaded->FindClip(name);
  if (!clip) throw DataError(fmt::format("{}: has no clip \"{}\"", model.FileName(), name));
  // The pointer aims at the clip but shares ownership of the model, whose storage the clip lives
  // in.
  return {loaded, clip};
}

Pending<SharedClip> ClipRef::LoadInBackground() const {
  return Workers::Compute<SharedClip>([self = *this] { return self.Load(); });
}

void DataCodec<ClipRef>::Read(const DataReader& reader, ClipRef& to) {
  to = {};
  if (reader.IsNull()) return;
  const std::vector<std::string> pieces = Split(reader.String(), ':');
  if (pieces.size() != 2) reader.Fail("expected \"model:clip\"");
  to = {ModelRef(pieces[0]), pieces[1]};
  if (to.model.IsMissing()) reader.Fail("there is no file " + to.model.FileName());
}

}  // namespace df
