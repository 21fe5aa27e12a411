#pragma once

struct btDbvt;

namespace df {

/// Lays a tree out again from the top down, exactly as Bullet's `optimizeTopDown` would: the same branches, volumes
/// and order of children, so that every search meets the leaves in the same order. Bullet joins the small groups at
/// the bottom by trying every pair again after each join, which takes tens of milliseconds for a tree of a few
/// thousand leaves; here each candidate keeps its cheapest partner, so a join costs a row and not the whole square.
/// The branches are reused, so nothing is allocated in the tree, and the leaves stay where they are.
void LayOutTopDown(btDbvt& tree);

}  // namespace df
