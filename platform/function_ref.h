#pragma once
// A lambda passed by reference to a function that is not a template: the function's code is
// written once, where a template would be written out again for every lambda it is given. The
// lambda must outlive the call, as any argument of the call does.

#include <type_traits>
#include <utility>

template <typename Signature> class FunctionRef;

template <typename Result> class FunctionRef<Result()> {
  public:
    template <typename Callable>
    requires(!std::is_same_v<std::remove_cvref_t<Callable>, FunctionRef>)
        FunctionRef(Callable&& callable)
        : object_(const_cast<void*>(static_cast<const void*>(&callable))),
          call_([](void* object) -> Result {
              return (*static_cast<std::remove_reference_t<Callable>*>(object))();
          }) {}

    Result operator()() const { return call_(object_); }

  private:
    void* object_;
    Result (*call_)(void*);
};
