// Extra rules a reflected field may declare (TypeBuilder::field's third argument): bounds its
// number (or each number of a vector) must lie in, or that an integer is a layer mask content
// may write as layer names. Plain values; built at start-up.
#pragma once

#include <limits>

namespace pf {

struct FieldRule {
    double min = -std::numeric_limits<double>::infinity();
    double max = std::numeric_limits<double>::infinity();
    bool layer_mask = false;
    bool required = false;  // a record read without this field is an error of its content
};

// Sizes, counts, radii, hit points: 0 or more.
constexpr FieldRule non_negative() {
    return FieldRule{0.0};
}
constexpr FieldRule at_least(double min) {
    return FieldRule{min};
}
constexpr FieldRule between(double min, double max) {
    return FieldRule{min, max};
}
// The same rule, and the field must be written (records with no sensible default).
constexpr FieldRule required(FieldRule rule) {
    rule.required = true;
    return rule;
}
// "lineCheckLM": ["Ground", "Wall"], "Ground", or the mask as a number (older files).
constexpr FieldRule layer_mask_field() {
    FieldRule r;
    r.layer_mask = true;
    return r;
}

}  // namespace pf
