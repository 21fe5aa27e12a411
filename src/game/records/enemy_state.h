#pragma once

namespace df {

/// What an enemy's body is doing.
enum class EnemyState { Idle, Walk, RunAttack, Attack, None };

}  // namespace df
