/*
 * Reads, writes and copies objects known only by a `void*`, by walking the list of their fields.
 * For each field, `locate` turns the object's address into the field's, and the field's own
 * function does the rest. The pointer must be to the very class that the `TypeInfo` describes.
 */
#include "platform/core/type.h"

#include <algorithm>

namespace df {

// The data leads, not the field list: a field that the data leaves out keeps its value.
void TypeInfo::Read(const DataReader& reader, void* instance) const {
  for (const Json::Member& member : reader.Members()) ReadField(reader[member], member.key, instance);
}

void TypeInfo::ReadField(const DataReader& reader, std::string_view name, void* instance) const {
  const auto field = std::ranges::find(fields, name, &FieldInfo::name);
  // The next line dereferences `field`, so this relies on `Fail` not returning.
  if (field == fields.end()) reader.Fail("no such field");
  field->read(reader, field->locate(instance));
}

Json TypeInfo::Write(const void* instance) const {
  Json::Members members;
  members.reserve(fields.size());
  for (const FieldInfo& field : fields) {
    members.push_back({std::string(field.name), field.write(field.locate(const_cast<void*>(instance)))});
  }
  return members;
}

void TypeInfo::Copy(const void* from, void* to, const RefMap& map) const {
  for (const FieldInfo& field : fields) field.copy(field.locate(const_cast<void*>(from)), field.locate(to), map);
}

const TypeInfo::OperationInfo* TypeInfo::FindOperation(std::string_view name) const {
  const auto found = std::ranges::find(operations, name, &OperationInfo::name);
  return found == operations.end() ? nullptr : &*found;
}

// A base may lie at another address inside the derived object, so each copied entry converts the
// pointer first. Entries that the base inherited gain one more conversion per level.
void TypeInfo::Inherit(const TypeInfo& base, void* (*upcast)(void*)) {
  for (FieldInfo field : base.fields) {
    field.locate = [upcast, locate = field.locate](void* self) { return locate(upcast(self)); };
    fields.push_back(std::move(field));
  }
  for (OperationInfo operation : base.operations) {
    operation.call = [upcast, call = operation.call](void* self, const Argument& value) { call(upcast(self), value); };
    operations.push_back(std::move(operation));
  }
}

void TypeInfo::RefuseArgument() { throw DataError("A named operation was given the wrong kind of argument"); }

}  // namespace df
