/*
 * Defines a chart section's constructor, which traces its beat count, and exposes its fields by
 * name.
 */
#include "source/Section.hpp"

#include "runtime/ClassBuilder.hpp"
#include "runtime/Trace.hpp"

int32_t Section::COPYCAT = 0;

Section::Section(double beats) : sectionBeats(beats) {
    RT_TRACE(runtime::Dynamic("test created section: " + runtime::Dynamic(beats).toString()));
}

RT_REFLECT(Section, "Section", void) {
    // Repeats the header's default of 4 for calls made by name, so the two must change together.
    b.constructor<double>(runtime::arg("sectionBeats", 4))
        .field("sectionNotes", &Section::sectionNotes)
        .field("sectionBeats", &Section::sectionBeats)
        .field("gfSection", &Section::gfSection)
        .field("typeOfSection", &Section::typeOfSection)
        .field("mustHitSection", &Section::mustHitSection)
        .staticField("COPYCAT", &Section::COPYCAT);
}
