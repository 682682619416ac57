# Box2D compiled here, from Debian's source package, as a static library under the project's own
# floating-point flags: the native, arm64 and browser games all run this one Box2D, built one way.
# The source is unpacked into a cache outside the tree (scripts/box2d-source) and never kept in it.
set(BOWKEEP_BOX2D_SOURCE "" CACHE PATH "Box2D's unpacked source (empty: scripts/box2d-source finds or fetches it)")
if(NOT BOWKEEP_BOX2D_SOURCE)
  execute_process(COMMAND ${CMAKE_SOURCE_DIR}/scripts/box2d-source
    OUTPUT_VARIABLE box2d_source OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE box2d_status)
  if(NOT box2d_status EQUAL 0 OR NOT box2d_source)
    message(FATAL_ERROR "Box2D's source could not be fetched (scripts/box2d-source failed); "
      "pass -DBOWKEEP_BOX2D_SOURCE=DIR with an unpacked box2d source package.")
  endif()
  set(BOWKEEP_BOX2D_SOURCE "${box2d_source}" CACHE PATH "Box2D's unpacked source" FORCE)
endif()
if(NOT EXISTS "${BOWKEEP_BOX2D_SOURCE}/include/box2d/box2d.h")
  message(FATAL_ERROR "BOWKEEP_BOX2D_SOURCE=${BOWKEEP_BOX2D_SOURCE} is not Box2D's source (no include/box2d/box2d.h).")
endif()
message(STATUS "Box2D from ${BOWKEEP_BOX2D_SOURCE}")

set(box2d_files
  collision/b2_broad_phase.cpp collision/b2_chain_shape.cpp collision/b2_circle_shape.cpp
  collision/b2_collide_circle.cpp collision/b2_collide_edge.cpp collision/b2_collide_polygon.cpp
  collision/b2_collision.cpp collision/b2_distance.cpp collision/b2_dynamic_tree.cpp
  collision/b2_edge_shape.cpp collision/b2_polygon_shape.cpp collision/b2_time_of_impact.cpp
  common/b2_block_allocator.cpp common/b2_draw.cpp common/b2_math.cpp common/b2_settings.cpp
  common/b2_stack_allocator.cpp
  dynamics/b2_body.cpp dynamics/b2_chain_circle_contact.cpp dynamics/b2_chain_polygon_contact.cpp
  dynamics/b2_circle_contact.cpp dynamics/b2_contact.cpp dynamics/b2_contact_manager.cpp
  dynamics/b2_contact_solver.cpp dynamics/b2_distance_joint.cpp dynamics/b2_edge_circle_contact.cpp
  dynamics/b2_edge_polygon_contact.cpp dynamics/b2_fixture.cpp dynamics/b2_friction_joint.cpp
  dynamics/b2_gear_joint.cpp dynamics/b2_island.cpp dynamics/b2_joint.cpp dynamics/b2_motor_joint.cpp
  dynamics/b2_mouse_joint.cpp dynamics/b2_polygon_circle_contact.cpp dynamics/b2_polygon_contact.cpp
  dynamics/b2_prismatic_joint.cpp dynamics/b2_pulley_joint.cpp dynamics/b2_revolute_joint.cpp
  dynamics/b2_weld_joint.cpp dynamics/b2_wheel_joint.cpp dynamics/b2_world.cpp
  dynamics/b2_world_callbacks.cpp
  rope/b2_rope.cpp)
list(TRANSFORM box2d_files PREPEND "${BOWKEEP_BOX2D_SOURCE}/src/")
# common/b2_timer.cpp is left out: its profile reads the wall clock several times an island and step,
# and the game never looks at it. NoTimer.cpp stands in with a timer that reads nothing.
add_library(box2d STATIC ${box2d_files} ${CMAKE_SOURCE_DIR}/src/engine/physics/box2d/NoTimer.cpp)
add_library(box2d::box2d ALIAS box2d)
target_include_directories(box2d SYSTEM PUBLIC "${BOWKEEP_BOX2D_SOURCE}/include")
target_include_directories(box2d PRIVATE "${BOWKEEP_BOX2D_SOURCE}/src" ${CMAKE_SOURCE_DIR}/src)
# Box2D and every file that uses its inline maths reach trigonometry through fmath: the C library
# names Box2D calls are mapped at compile time by a header included first.
target_compile_options(box2d PUBLIC
  "$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include ${CMAKE_SOURCE_DIR}/src/engine/physics/box2d/Box2DMath.h>")
target_link_libraries(box2d PUBLIC engine_util)
# Compiled as one unit, so that the step's short calls across its files (a body's fixtures, the
# broad phase, the tree) are inlined; the arithmetic is the same, only the calls go.
set_target_properties(box2d PROPERTIES CXX_STANDARD 11 CXX_EXTENSIONS OFF UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 0)
if(BOWKEEP_SANITIZE)
  # b2Joint::Destroy reads the joint's type after running its destructor, which the vptr check
  # reports; the memory is still Box2D's own block, so nothing is read that was freed.
  target_compile_options(box2d PRIVATE -fno-sanitize=vptr)
endif()
