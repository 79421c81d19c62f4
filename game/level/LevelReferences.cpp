#include "game/level/LevelReferences.h"

#include "engine/core/content/MathFieldTraits.h"
#include "engine/core/content/TypeBuilder.h"

#include <string>

#include "engine/core/content/EnumInfo.h"
#include "engine/core/object/SceneArena.h"
#include "engine/core/object/World.h"
#include "engine/core/object/StaticState.h"
#include "game/flow/GameManager.h"

namespace {
// How many ramps this process has dealt. Mixed into each ramp's stream so that a retry of the
// same level deals new pairs, as a fresh draw from the run's random source would, while the
// deal stays a function of the seed and the order of level loads alone (not of the device tier).
AISLE_STATIC_VAR(uint64_t, g_rampsDealt, 0);

std::vector<LevelReferences*>& Stores() {
    static std::vector<LevelReferences*> stores;  // static-state-ok: the live stores; each adds and removes itself
    return stores;
}
}  // namespace

LevelReferences::LevelReferences() {
    eng::SceneArena::Scope heap(nullptr);  // the list outlives a scene copied into its arena
    Stores().push_back(this);
}

LevelReferences::~LevelReferences() { std::erase(Stores(), this); }

const std::vector<LevelReferences*>& LevelReferences::All() { return Stores(); }

void LevelReferences::Describe(eng::TypeBuilder<LevelReferences>& t) {
    t.Field("AllDresses", &LevelReferences::AllDresses)
        .Field("Hairs", &LevelReferences::Hairs)
        .Field("Shoes", &LevelReferences::Shoes)
        .Field("Bouquet", &LevelReferences::Bouquet)
        .Field("Fit", &LevelReferences::Fit)
        .Field("Fat", &LevelReferences::Fat)
        .Field("DressH", &LevelReferences::DressH)
        .Field("HairsH", &LevelReferences::HairsH)
        .Field("ShoesH", &LevelReferences::ShoesH)
        .Field("BouquetH", &LevelReferences::BouquetH)
        .Field("FitH", &LevelReferences::FitH)
        .Field("FatH", &LevelReferences::FatH)
        .Method("Init", &LevelReferences::Init);
}

void LevelReferences::Start() {
    // Generators may have drawn before this first frame; their bags are already dealing.
    if (!DressRandom.initialised()) Init();
}

void LevelReferences::Init() {
    DressRandom.InitilizeRandom(static_cast<int>(AllDresses.size()));
    HairsRandom.InitilizeRandom(static_cast<int>(Hairs.size()));
    ShoesRandom.InitilizeRandom(static_cast<int>(Shoes.size()));
    BouquetRandom.InitilizeRandom(static_cast<int>(Bouquet.size()));
    FitRandom.InitilizeRandom(static_cast<int>(Fit.size()));
    FatRandom.InitilizeRandom(static_cast<int>(Fat.size()));
}

eng::Random& LevelReferences::PairRandom() {
    if (!pairSeeded_) {
        // The level and the number of ramps dealt so far mixed into the run's seed (splitmix64
        // finaliser): each attempt has a ramp of its own for a seed; outside a game (no manager)
        // the level counts as 0.
        const GameManager* gm = GameManager::Get();
        const auto level = static_cast<uint64_t>(static_cast<int64_t>(gm ? gm->CurrentLevelIndex() : 0));
        const uint64_t deal = g_rampsDealt++;
        uint64_t z = eng::Random::Global().seed() ^ ((level + 1) * 0x9e3779b97f4a7c15ULL) ^
                     (deal * 0xd1b54a32d192ed03ULL);  // the first deal is the seed's own
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        pairRandom_.Seed(z ^ (z >> 31));
        pairSeeded_ = true;
    }
    return pairRandom_;
}

const std::vector<eng::GameObject*>* LevelReferences::Templates(PickableType type) const {
    switch (type) {
        case PickableType::Dress:
            return &AllDresses;
        case PickableType::Shoes:
            return &Shoes;
        case PickableType::Hairs:
            return &Hairs;
        case PickableType::bouquet:
            return &Bouquet;
        case PickableType::Fit:
            return &Fit;
        case PickableType::Fat:
            return &Fat;
        default:
            return nullptr;
    }
}

SequenceRandom* LevelReferences::Bag(PickableType type) {
    switch (type) {
        case PickableType::Dress:
            return &DressRandom;
        case PickableType::Shoes:
            return &ShoesRandom;
        case PickableType::Hairs:
            return &HairsRandom;
        case PickableType::bouquet:
            return &BouquetRandom;
        case PickableType::Fit:
            return &FitRandom;
        case PickableType::Fat:
            return &FatRandom;
        default:
            return nullptr;
    }
}

eng::GameObject* LevelReferences::GetRandomObj(PickableType type) {
    const std::vector<eng::GameObject*>* list = Templates(type);
    SequenceRandom* bag = Bag(type);
    if (!list || !bag) {
        world().LogError(std::string("LevelReferences: no pickup templates for the type ") + eng::EnumName(type));
        return nullptr;
    }
    for (const SequenceRandom* b : {&DressRandom, &HairsRandom, &ShoesRandom, &BouquetRandom, &FitRandom, &FatRandom})
        if (!b->initialised()) {
            Init();
            break;
        }
    const int i = bag->getSequenceRandom(PairRandom());
    if (i < 0 || i >= static_cast<int>(list->size())) {
        world().LogError(std::string("LevelReferences: the template array of ") + eng::EnumName(type) + " is empty");
        return nullptr;
    }
    eng::GameObject* t = (*list)[static_cast<size_t>(i)];
    if (!t)
        world().LogError(std::string("LevelReferences: template ") + std::to_string(i) + " of " + eng::EnumName(type) +
                         " is missing");
    return t;
}

glm::vec3 LevelReferences::ObjHeight(PickableType type) const {
    switch (type) {
        case PickableType::Dress:
            return DressH;
        case PickableType::Shoes:
            return ShoesH;
        case PickableType::Hairs:
            return HairsH;
        case PickableType::bouquet:
            return BouquetH;
        case PickableType::Fit:
            return FitH;
        case PickableType::Fat:
            return FatH;
        default:
            return glm::vec3(0.0f);
    }
}
