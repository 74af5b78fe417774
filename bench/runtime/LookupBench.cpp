// Component look-ups as the game makes them every frame: by the class, by a
// base class, by an interface, one the object does not have, and a service.
#include <benchmark/benchmark.h>

#include "platform/runtime/World.h"

namespace {
using namespace platform;

struct IStopLike {
    virtual ~IStopLike() = default;
    virtual void Stop() = 0;
};
template <int N>
class Filler : public Component {
public:
    int value = N;
};
class Soldier : public Component {};
class EnemySoldier : public Soldier, public IStopLike {
public:
    void Stop() override {}
};
class Missing : public Component {};
struct Service {
    int x = 1;
};

// A soldier-like object: eleven components before the one looked for.
struct Scene {
    World world;
    GameObject* go = world.CreateObject("Soldier");
    Service service;
    Scene() {
        go->AddComponent<Filler<0>>();
        go->AddComponent<Filler<1>>();
        go->AddComponent<Filler<2>>();
        go->AddComponent<Filler<3>>();
        go->AddComponent<Filler<4>>();
        go->AddComponent<Filler<5>>();
        go->AddComponent<Filler<6>>();
        go->AddComponent<Filler<7>>();
        go->AddComponent<Filler<8>>();
        go->AddComponent<Filler<9>>();
        go->AddComponent<Filler<10>>();
        go->AddComponent<EnemySoldier>();
        world.Provide<Service>(&service);
    }
};

template <class T>
void BM_GetComponent(benchmark::State& state) {
    Scene s;
    for (auto _ : state) benchmark::DoNotOptimize(s.go->GetComponent<T>());
}
BENCHMARK(BM_GetComponent<EnemySoldier>)->Name("BM_GetComponentByClass_12th");
BENCHMARK(BM_GetComponent<Soldier>)->Name("BM_GetComponentByBaseClass_12th");
BENCHMARK(BM_GetComponent<IStopLike>)->Name("BM_GetComponentByInterface_12th");
BENCHMARK(BM_GetComponent<Missing>)->Name("BM_GetComponentMissing_of12");
BENCHMARK(BM_GetComponent<Filler<0>>)->Name("BM_GetComponentByClass_1st");

void BM_WorldService(benchmark::State& state) {
    Scene s;
    for (auto _ : state) benchmark::DoNotOptimize(s.world.Get<Service>());
}
BENCHMARK(BM_WorldService);

}  // namespace
