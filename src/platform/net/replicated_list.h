/*
 * Keeps a list in step between server and clients by sending edits instead of the whole contents.
 * On the server an edit passes through Perform, which applies it, queues it in `unsent` and
 * reports it. A client replays the batch on `received` with the same Apply, copies the result to
 * `items` and reports from `unreported` afterwards. The full state travels as additions, so
 * Receive reads both kinds of message alike.
 */
#pragma once

#include "platform/net/replicated.h"

namespace df {

enum class ListOperation { add, insert, set, remove, clear };

/// A replicated list that reports each operation, on the server at once and on clients after the whole batch has been
/// applied. A client that starts observing gets an `add` for each element. The optional handler is
/// `void OnInts(ListOperation operation, int index, int before, int after, bool asServer)`.
template <class T>
class ReplicatedList final : public ReplicatedMember {
 public:
  explicit ReplicatedList(NetworkComponent* component) : ReplicatedMember(component, Audience::observers) {}

  template <class Self, class Class, class... Parameters>
  ReplicatedList(Self* self, void (Class::*handler)(Parameters...)) : ReplicatedList(self) {
    changed.Add(self, handler);
  }

  const std::vector<T>& Items() const { return items; }
  int Count() const { return static_cast<int>(items.size()); }

  /// An index outside the list raises an error, here and below.
  T operator[](int index) const { return items.at(index); }

  void Add(T item) { Perform({ListOperation::add, Count(), std::move(item)}); }
  void Insert(int index, T item) { Perform({ListOperation::insert, index, std::move(item)}); }
  void RemoveAt(int index) { Perform({ListOperation::remove, index}); }

  void Set(int index, T item) {
    if (item != items.at(index)) Perform({ListOperation::set, index, std::move(item)});
  }

  void Clear() {
    if (!items.empty()) Perform({ListOperation::clear, -1});
  }

  Event<ListOperation, int, const T&, const T&, bool> changed;

 private:
  struct Change {
    // `before` is left out, as the receiver finds it in its own copy while applying the change.
    static void Describe(auto& type) {
      type.Field("operation", &Change::operation);
      type.Field("index", &Change::index);
      type.Field("after", &Change::after);
    }

    ListOperation operation{};
    int index = 0;
    T after{};
    T before{};
  };

  static void Apply(Change& change, std::vector<T>& list) {
    if (change.operation == ListOperation::clear) return list.clear();
    if (change.operation == ListOperation::add || change.operation == ListOperation::insert) {
      // One past the end is allowed: in a list of three, index 3 appends and 4 throws. The
      // vector's insert would not check this itself.
      if (change.index < 0 || change.index > std::ssize(list)) throw std::out_of_range("No such place in the list");
      list.insert(list.begin() + change.index, change.after);
      return;
    }
    change.before = list.at(change.index);
    list[change.index] = change.after;
    if (change.operation == ListOperation::remove) list.erase(list.begin() + change.index);
  }

  void Perform(Change change) {
    // First, so that an index outside the list throws before anything is queued or reported.
    Apply(change, items);
    if (!MarkChanged()) return;
    // Queued before the handler runs, so that an edit the handler makes follows this one in the
    // batch.
    unsent.push_back(change);
    Report({change}, true);
  }

  void Report(const std::vector<Change>& changes, bool asServer) const {
    for (const Change& change : changes) changed(change.operation, change.index, change.before, change.after, asServer);
  }

  std::vector<Change> AsAdditions() const {
    std::vector<Change> additions;
    for (int i = 0; i < Count(); ++i) additions.push_back({ListOperation::add, i, items[i]});
    return additions;
  }

  bool IsInitial() const override { return items.empty(); }
  // Fits only a receiver whose `received` is empty, since the additions count from index 0.
  void WriteAll(WireWriter& writer) const override { writer.Write(AsAdditions()); }
  // Leaves the batch in place, as the owner may need a second message made from it; ForgetChanges
  // empties it.
  void WriteChanges(WireWriter& writer) const override { writer.Write(unsent); }
  void ForgetChanges() override { unsent.clear(); }
  void ReportReceived() override { Report(std::exchange(unreported, {}), false); }
  void ReportSpawned() override { Report(AsAdditions(), true); }

  void Receive(WireReader& reader, bool lookOnly) override {
    for (Change& change : reader.Read<std::vector<Change>>()) {
      Apply(change, received);
      unreported.push_back(std::move(change));
    }
    // `received` follows the server's edits even where `items` is left alone, so later indices
    // still fit it.
    if (!lookOnly) items = received;
  }

  void Reset() override {
    items.clear();
    received.clear();
    unsent.clear();
    unreported.clear();
  }

  std::vector<T> items;
  std::vector<T> received;
  std::vector<Change> unsent;
  std::vector<Change> unreported;
};

}  // namespace df
