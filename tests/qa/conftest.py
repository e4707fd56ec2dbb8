# The kit from this checkout (tools/python, on the path through pytest.ini), whether or not it is
# installed; an installed copy registers under the same name and is not loaded twice.
pytest_plugins = ["commando_qa.pytest_plugin"]
