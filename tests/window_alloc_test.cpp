// Redrawing the combat screen with unchanged values allocates nothing and measures no text.
//
// This binary replaces the global operator new and delete to count heap allocations of the main
// thread, and wraps raylib's MeasureText at link time (-Wl,--wrap=MeasureText) to count its calls.

#include "combat_interface.h"
#include "ennemy.h"
#include "guard.h"
#include "player.h"
#include "ui_elements.h"
#include "window_support.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <vector>

#include <gtest/gtest.h>

#include <raylib.h>

namespace {

// Only the main thread counts: the software renderer's own threads are not the game.
thread_local bool counting = false;
long allocations = 0;
long measures = 0;

void* allocate(std::size_t size) {
    if (counting) {
        ++allocations;
    }
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr) {
        // A test binary out of memory has nothing better to do.
        std::abort();
    }
    return p;
}

void* allocate_aligned(std::size_t size, std::align_val_t align) {
    if (counting) {
        ++allocations;
    }
    void* p = nullptr;
    const std::size_t alignment = std::max(static_cast<std::size_t>(align), sizeof(void*));
    if (posix_memalign(&p, alignment, size == 0 ? 1 : size) != 0) {
        std::abort();
    }
    return p;
}

} // namespace

void* operator new(std::size_t size) {
    return allocate(size);
}
void* operator new[](std::size_t size) {
    return allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t& /*tag*/) noexcept {
    return allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t& /*tag*/) noexcept {
    return allocate(size);
}
void* operator new(std::size_t size, std::align_val_t align) {
    return allocate_aligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return allocate_aligned(size, align);
}
void* operator new(std::size_t size, std::align_val_t align,
                   const std::nothrow_t& /*tag*/) noexcept {
    return allocate_aligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align,
                     const std::nothrow_t& /*tag*/) noexcept {
    return allocate_aligned(size, align);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t /*size*/) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t /*size*/) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t& /*tag*/) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t& /*tag*/) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t /*align*/) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t /*align*/) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t /*size*/, std::align_val_t /*align*/) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t /*size*/, std::align_val_t /*align*/) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t /*align*/, const std::nothrow_t& /*tag*/) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t /*align*/,
                       const std::nothrow_t& /*tag*/) noexcept {
    std::free(p);
}

extern "C" int __real_MeasureText(const char* text, int font_size);

extern "C" int __wrap_MeasureText(const char* text, int font_size) {
    ++measures;
    return __real_MeasureText(text, font_size);
}

namespace {

constexpr int FRAMES = 200;

struct Counts {
    long allocations;
    long measures;
};

// What the calls made between the start and the end of the count.
template <typename Work>
Counts count(Work work) {
    const long a = allocations;
    const long m = measures;
    counting = true;
    work();
    counting = false;
    return {allocations - a, measures - m};
}

void bare_frame() {
    BeginDrawing();
    ClearBackground(BLACK);
    EndDrawing();
}

// The combatants of a fresh fight, before their panels are built.
Fight fresh_combatants() {
    return {default_mage(), roster(), {}, {}};
}

// Names and captions too long for a string's inner buffer: copying or formatting any of them
// while drawing would allocate.
Fight long_texts_combatants() {
    Fight fight = fresh_combatants();
    fight.player.name = "Tobrik le dieu des mages du nord";
    fight.player.max_health = 123456789.0f;
    fight.player.health = 123456789.0f;
    for (Ennemy& ennemy : fight.ennemies) {
        ennemy.name += " le terrible de la montagne";
        ennemy.max_tame = 987654321.0f;
        ennemy.tame = 987654.0f;
    }
    return fight;
}

TEST(CombatRedraw, MeasuresAndAllocatesOnlyAtCreation) {
    guard::start_step(guard::SLOW_TEST_LIMIT, "hundreds of frames");
    struct Case {
        const char* what;
        Fight (*start)();
    };
    for (const Case& c :
         {Case{"fresh fight", fresh_combatants}, Case{"long texts", long_texts_combatants}}) {
        SCOPED_TRACE(c.what);
        Fight fight = c.start();

        const Counts created = count([&] {
            create_combat_interface(fight.player, fight.ennemies, window::screen,
                                    fight.ennemies_stats, fight.player_stats);
        });
        // The counters see the game's code: building the panels measures and allocates.
        EXPECT_GT(created.measures, 0);
        EXPECT_GT(created.allocations, 0);

        auto combat_frame = [&] { draw_fight(fight); };
        // The first frames set up whatever the renderer keeps.
        combat_frame();
        bare_frame();

        const Counts bare = count([] {
            for (int i = 0; i < FRAMES; ++i) {
                bare_frame();
            }
        });
        const Counts combat = count([&] {
            for (int i = 0; i < FRAMES; ++i) {
                combat_frame();
            }
        });
        std::cout << c.what << ", over " << FRAMES << " frames: bare " << bare.allocations
                  << " allocations, combat screen " << combat.allocations << " allocations, "
                  << combat.measures << " measures\n";
        EXPECT_EQ(0, combat.measures);
        // Whatever raylib and the driver allocate, the game's own drawing adds nothing.
        EXPECT_EQ(bare.allocations, combat.allocations);
    }
}

} // namespace
