/*
 * Presses through the buttons of the developer scene and follows its pooled agents from spawning,
 * through their walk to the visitor, back to the pool.
 */
#include "driver/screen_driver.h"
#include "game/developer/test_agents.h"
#include "platform/scene/scene.h"
#include "rig/developer_scene.h"
#include "rig/tour.h"

namespace df {
namespace {

void TryTheHarnesses(Tour& tour) {
  BedPeer& developer = tour.AddViewer("developer");
  // Held to the end of the function, so that the direct scene lookups below happen in this peer's
  // world.
  const Peer::Scope scope = developer.Enter();
  ScreenDriver screen(tour.bed, developer);
  OpenDeveloperScene();
  tour.bed.Run(0.5);
  const AIManager& crowd = *Scenes::FindComponent<AIManager>();

  for (const char* button : {"Remove mesh", "Add mesh", "Hash mesh", "Centre item", "Make a pool", "Spawn", "Spawn"})
    screen.Tap(button);
  tour.Check(crowd.spawnedEnemies.size() == 20, "two spawns bring twenty agents");
  tour.bed.Run(1);
  tour.Shot(developer, "agents");

  const Vec3 visitor = Scenes::FindObject("Visitor")->Position();
  // An agent without a target counts as arrived, as does one within 4 of the visitor.
  const auto arrived = [&](const Ref<TestAI>& agent) {
    return !agent->target || Distance(agent->Position(), visitor) < 4;
  };
  // Checked first, or the wait below could pass without a step taken.
  tour.Check(!std::ranges::all_of(crowd.spawnedEnemies, arrived), "some have a way to go");
  tour.WaitUntil("the near ones come", [&] { return std::ranges::all_of(crowd.spawnedEnemies, arrived); });
  screen.Tap("Despawn all");
  tour.Check(crowd.spawnedEnemies.empty(), "all go back to the pool");
}

REGISTER_TOUR("developer", TryTheHarnesses);

}  // namespace
}  // namespace df
