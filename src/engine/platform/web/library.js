// The game's calls into its page. The page (index.html) defines Module.bowkeep* before the game loads.
mergeInto(LibraryManager.library, {
  bowkeep_persist_data: function() {
    if (Module['bowkeepPersist']) Module['bowkeepPersist']();
  },
  bowkeep_notify_first_frame: function() {
    if (Module['bowkeepFirstFrame']) Module['bowkeepFirstFrame']();
  },
  bowkeep_notify_stopped: function(status) {
    if (Module['bowkeepStopped']) Module['bowkeepStopped'](status);
  },
});
