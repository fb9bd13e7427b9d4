# The unit fixture and --zeph-bench for the examples.
pytest_plugins = ["zeph.pytest_plugin"]
