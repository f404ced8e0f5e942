#pragma once

namespace ll {

class TemplateRegistry;

// Template names of the items the waves place on the road.
struct ItemTemplates {
    // The gift box: an ItemHolder at the root, the tappable Gift below it.
    static constexpr const char* GIFT = "Gift";
};

// Registers the templates above. Roots are inactive until spawned.
void RegisterItemTemplates(TemplateRegistry& registry);

}  // namespace ll
