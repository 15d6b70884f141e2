// NumberedLookup: when the quick solver's node store turns from its hash lookup to the
// numbered one.
#pragma once

namespace trellan {

// Where it pays; as soon as it can, for tests, so that small searches take the numbered way
// too; or never.
enum class NumberedLookup { kWherePays, kAtOnce, kNever };

}  // namespace trellan
