/*
 * Moves an interface between named states and switches its views to match. `ScreenGraph` takes the
 * start state on waking and enters it in `OnStart`; after that `Follow` looks up an event, and
 * `Enter` hides and shows children, calling the `ScreenView` of those that change. Such calls can
 * send further events, so `Enter` can run inside itself.
 */
#include "platform/ui/screen_graph.h"

#include "platform/ui/widget.h"

namespace df {

REGISTER_COMPONENT(ScreenGraph);
REGISTER_COMPONENT(ScreenView);

namespace {

PeerLocal<Ref<ScreenGraph>> graph;

bool Lists(const std::vector<std::string>& views, const std::string& name) { return std::ranges::count(views, name); }

}  // namespace

void ScreenMap::State::Describe(Type<State>& type) {
  type.Field("show", &State::show);
  type.Field("on", &State::on);
}

void ScreenMap::Describe(Type<ScreenMap>& type) {
  type.Field("start", &ScreenMap::start);
  type.Field("on", &ScreenMap::on);
  type.Field("states", &ScreenMap::states);
}

// Every link must lead to a known state, which is what lets `Follow` and `Enter` use `states.at`
// without a check.
void ScreenMap::Validate(const DataReader& reader) const {
  const auto require = [&](const std::string& name) {
    if (!states.contains(name)) reader.Fail(fmt::format("there is no state \"{}\"", name));
  };
  require(start);
  for (const auto& link : on) require(link.second);
  for (const auto& state : states) {
    for (const auto& link : state.second.on) require(link.second);
  }
}

void ScreenGraph::Describe(Type<ScreenGraph>& type) {
  type.Field("map", &ScreenGraph::map);
  type.Operation("Send", &ScreenGraph::Follow);
}

void ScreenGraph::Send(const std::string& event) {
  if (graph) graph->Follow(event);
}

std::string ScreenGraph::Current() { return graph ? graph->state : ""; }

void ScreenGraph::OnWake() {
  // The first graph to wake is the one that `Send` reaches; a second leaves it in place.
  if (!graph) graph = this;
  state = map->start;
}

void ScreenGraph::OnStart() { Enter(state); }

void ScreenGraph::Follow(const std::string& event) {
  // The state's own links come first, so they override a map-wide link for the same event.
  for (const auto* links : {&map->states.at(state).on, &map->on}) {
    if (const auto link = links->find(event); link != links->end()) return Enter(link->second);
  }
}

void ScreenGraph::Enter(const std::string& next) {
  state = next;
  const std::vector<std::string>& wanted = map->states.at(state).show;
  std::set<std::string> others;
  for (const auto& other : map->states) others.insert(other.second.show.begin(), other.second.show.end());
  std::erase_if(others, [&](const std::string& name) { return Lists(wanted, name); });

  // A view's calls may send events of their own; the state that those lead to then holds.
  const std::string entered = state;
  for (const bool show : {false, true}) {
    for (const std::string& name : show ? wanted : std::vector(others.begin(), others.end())) {
      const Ref<Object> view = GetObject().Find(name);
      if (!view) throw DataError(fmt::format("{}.json: there is no view \"{}\"", map->AssetName(), name));
      // A view shown in both states gets no call, nor does one that the first entry hides, as
      // `shown` is still empty then.
      const bool changes = Lists(shown, name) != show;
      // Brought up to date before the calls, since an `Enter` nested in them reads it.
      std::erase(shown, name);
      if (show) shown.push_back(name);
      view->SetActive(show);
      if (ScreenView* calls = view->Peek<ScreenView>(); calls && changes) show ? calls->Shown() : calls->Hidden();
      if (state != entered) return;
    }
  }
}

void ScreenView::Describe(Type<ScreenView>& type) {
  type.Field("onShow", &ScreenView::onShow);
  type.Field("onHide", &ScreenView::onHide);
  type.Field("fadeIn", &ScreenView::fadeIn);
}

void ScreenView::SetOpacity(float value) { Get<Group>()->SetAlpha(opacity = value); }

void ScreenView::Shown() {
  constexpr float kBarelyThere = 0.01f;  // so that it takes touches from the first frame
  if (fadeIn > 0) {
    // Bypasses `SetOpacity`, which would overwrite the opacity to fade to.
    Get<Group>()->SetAlpha(kBarelyThere);
    Get<Group>()->FadeTo(opacity, fadeIn);
  }
  onShow();
}

}  // namespace df
