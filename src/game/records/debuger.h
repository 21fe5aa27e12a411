#pragma once

/// The game's trace lines. They mark the steps of a procedure for whoever reads or debugs it, and are written nowhere;
/// what must be seen goes to `Log`.
namespace df::Debuger {

void Log(const auto&) {}
void LogWarning(const auto&) {}
void LogError(const auto&) {}
void LogFormat(const auto&, const auto&...) {}
void LogErrorFormat(const auto&, const auto&...) {}

}  // namespace df::Debuger
