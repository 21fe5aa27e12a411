#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "platform/core/data_codec.h"
#include "platform/core/ref.h"

namespace df {

/// What data or an animation event hands to a named operation.
using Argument = std::variant<std::monostate, bool, int, float, std::string, Ref<Referable>>;

/// The fields and named operations of a class, as its `Describe` lists them.
class TypeInfo {
 public:
  struct FieldInfo {
    std::string_view name;
    std::function<void*(void* instance)> locate;
    void (*read)(const DataReader&, void* value);
    Json (*write)(const void* value);
    void (*copy)(const void* from, void* to, const RefMap&);
  };

  struct OperationInfo {
    std::string_view name;
    std::function<void(void* instance, const Argument&)> call;
  };

  void Read(const DataReader& reader, void* instance) const;
  void ReadField(const DataReader& reader, std::string_view name, void* instance) const;
  Json Write(const void* instance) const;
  void Copy(const void* from, void* to, const RefMap& map) const;
  const OperationInfo* FindOperation(std::string_view name) const;

 protected:
  void Inherit(const TypeInfo& base, void* (*upcast)(void*));
  [[noreturn]] static void RefuseArgument();

  template <class Parameter>
  static decltype(auto) Unpack(const Argument& argument) {
    using Plain = std::remove_cvref_t<Parameter>;
    if constexpr (std::is_base_of_v<Referable, Plain>) {
      const auto* target = std::get_if<Ref<Referable>>(&argument);
      auto* typed = target ? dynamic_cast<Plain*>(target->Get()) : nullptr;
      if (!typed) RefuseArgument();
      return *typed;
    } else {
      if constexpr (std::is_same_v<Plain, float>) {
        if (const int* whole = std::get_if<int>(&argument)) return Plain(*whole);
      }
      if (!std::holds_alternative<Plain>(argument)) RefuseArgument();
      return Plain(std::get<Plain>(argument));
    }
  }

  std::vector<FieldInfo> fields;
  std::vector<OperationInfo> operations;
};

template <class T>
const TypeInfo& TypeOf();

/// Handed to `static void T::Describe(Type<T>& type)`. A field listed there loads from data, is copied with its
/// template, and (in a record) is written to saves.
template <class T>
class Type : public TypeInfo {
 public:
  template <class BaseClass>
  void Base() {
    Inherit(TypeOf<BaseClass>(), [](void* self) -> void* { return static_cast<BaseClass*>(static_cast<T*>(self)); });
  }

  template <class Value, class Class>
  void Field(std::string_view name, Value Class::*member) {
    fields.push_back({name, [member](void* self) -> void* { return &(static_cast<T*>(self)->*member); },
                      &Erased<Value>::Read, &Erased<Value>::Write, &Erased<Value>::Copy});
  }

  /// Lets scene events and animation events call a method by name. It takes nothing, or one bool, int, float, string
  /// or reference to a component.
  template <class Class, class... Parameter>
  requires(sizeof...(Parameter) <= 1) void Operation(std::string_view name, void (Class::*method)(Parameter...)) {
    operations.push_back({name, [method](void* self, [[maybe_unused]] const Argument& argument) {
                            (static_cast<T*>(self)->*method)(Unpack<Parameter>(argument)...);
                          }});
  }
};

template <class T>
concept Described = requires(Type<T>& type) {
  T::Describe(type);
};

template <class T>
const TypeInfo& TypeOf() {
  static const Type<T> type = [] {
    Type<T> described;
    if constexpr (Described<T>) T::Describe(described);
    return described;
  }();
  return type;
}

/// A record is an object of its described fields. If it has `void Validate(const DataReader&)`, that runs after each
/// read and may fail it.
template <Described T>
struct DataCodec<T> {
  static void Read(const DataReader& reader, T& record) {
    TypeOf<T>().Read(reader, &record);
    if constexpr (requires { record.Validate(reader); }) record.Validate(reader);
  }

  static Json Write(const T& record) { return TypeOf<T>().Write(&record); }

  static void Copy(const T& from, T& to, const RefMap& map) {
    if constexpr (std::is_copy_assignable_v<T>) to = from;
    TypeOf<T>().Copy(&from, &to, map);
  }
};

}  // namespace df
